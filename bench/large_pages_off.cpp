// large_pages_off PROGRAM [ARGUMENTS...]: runs the program with transparent large pages
// switched off for it alone. The switch belongs to this process's memory and outlives the
// exec; nothing else (the bench that started it, other children) is touched.
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: large_pages_off PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    if (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0 || prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) != 1) {
        std::perror("large_pages_off: prctl");
        return 2;
    }
    execvp(argv[1], argv + 1);
    std::perror("large_pages_off: exec");
    return 127;
}
