// Entry of the corv command-line program.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("corv 0.12.4");
        return 0;
    }
    std::fputs("[corv][error] this command is not available in this build\n", stderr);
    return 1;
}
