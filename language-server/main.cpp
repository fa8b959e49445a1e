// Entry of corvane-lsp. The server itself is not built yet; until it is, the program
// says so and fails rather than pretending to serve.
#include <cstdio>

int main() {
    std::fputs("[corvane-lsp][error] corvane-lsp is not available in this build\n", stderr);
    return 1;
}
