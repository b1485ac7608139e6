// Per ctest, prima delle prove che avviano il programma: stato 0 se il programma
// provato si avvia; se no, che cosa non va, una volta, e ctest non avvia le altre.
#include <cstdio>
#include <cstdlib>

#include "processo.h"

int main()
{
    const std::string problema = ProgrammaNonAvviabile();
    if (problema.empty())
        return EXIT_SUCCESS;
    std::fputs(problema.c_str(), stderr);
    return EXIT_FAILURE;
}
