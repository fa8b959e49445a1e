// Entry of the deprecated corvane alias. The alias front end is not built yet;
// until it is, the program says so and fails.
#include <cstdio>

int main() {
    std::fputs("[corvane][error] corvane is not available in this build\n", stderr);
    return 1;
}
