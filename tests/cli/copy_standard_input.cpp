// Copies standard input to standard output byte for byte: the reading end of a pipe in the
// Windows tests of zr (where POSIX tests use cat).

#include <cstdio>
#include <fcntl.h>
#include <io.h>

int main()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        if (std::fwrite(buffer, 1, n, stdout) != n)
            return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}
