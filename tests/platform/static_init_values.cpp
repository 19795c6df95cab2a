#include "tests/platform/static_init_values.h"

#include "platform/os/codepages.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/datetime_text.h"
#include "platform/rtl/number_text.h"

#include <QByteArray>

namespace {

TWartosciZInicjatora Policz()
{
    const TDateTime data = EncodeDate(2024, 2, 29);
    return {data,
            FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), data + EncodeTime(13, 45, 0, 0)),
            FloatToStr(1234.5),
            IntToStr(-42),
            FormatFloat(QStringLiteral("0.00"), 2.5),
            CodePageToUnicode(QByteArray("\xB9\x9C"), 1250)};
}

} // namespace

// Deliberately a dynamic initialiser of another library than the routines'.
const TWartosciZInicjatora WartosciZInicjatora = Policz();
