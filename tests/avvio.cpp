// Prima di tutte le prove che avviano il programma, una volta: se il programma
// provato non si avvia (CODICICORSI sbagliata, per esempio), lo si dice una volta
// sola e non si prova nulla, invece di far fallire ogni prova con lo stesso stato.
#include <gtest/gtest.h>

#include "processo.h"

namespace
{

class ProgrammaAvviabile : public testing::Environment
{
    void SetUp() override
    {
        const std::string problema = ProgrammaNonAvviabile();
        if (!problema.empty())
            GTEST_FAIL() << problema;
    }
};

[[maybe_unused]] testing::Environment *const ambiente =
    testing::AddGlobalTestEnvironment(new ProgrammaAvviabile);

} // namespace
