// Entry of corvane-mcp. The server itself is not built yet; until it is, the program
// says so and fails rather than pretending to serve.
#include <cstdio>

int main() {
    std::fputs("[corvane-mcp][error] corvane-mcp is not available in this build\n", stderr);
    return 1;
}
