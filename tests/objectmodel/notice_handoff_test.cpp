// The notice/log hand-off.
#include "objectmodel/kernel/class_kernel.h"
#include "objectmodel/kernel/notice_handoff.h"
#include "foundation/error_log.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

class NoticeHandoff : public ::testing::Test {
protected:
    // Redirects the error log to a temporary file. A captureless hook appends each shown text plus
    // '|' to the static Pokazane. TearDown restores both.
    void SetUp() override
    {
        FPoprzedniLog = ErrorLogFileName;
        ErrorLogFileName = FKatalog.filePath(QStringLiteral("Errors.txt"));
        FunPokazKomunikat = [](const QString& t) { Pokazane += t + QLatin1Char('|'); };
        Pokazane.clear();
    }
    void TearDown() override
    {
        FunPokazKomunikat = nullptr;
        ErrorLogFileName = FPoprzedniLog;
    }
    QByteArray Log()
    {
        QFile f(ErrorLogFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static inline QString Pokazane;
    QTemporaryDir FKatalog;
    QString FPoprzedniLog;
};

TEST_F(NoticeHandoff, CaptionAndMessageAreLoggedAndShownTogether)
{
    // Caption and message are joined with '\r' both in the log line, which ends with "\r\n", and
    // in the text shown. The call returns 0.
    EXPECT_EQ(ZglosKomunikat(QStringLiteral("abc"), true, QStringLiteral("Uwaga")), 0);
    EXPECT_TRUE(Log().contains("Uwaga\rabc\r\n"));
    EXPECT_EQ(Pokazane, QStringLiteral("Uwaga\rabc|"));

    // With false as the last argument the notice is only logged, so Pokazane keeps the earlier
    // text.
    ZglosKomunikatFmt(QStringLiteral("x=%d"), {TVarRec(5)}, 0, QString(), false);
    EXPECT_TRUE(Log().contains("\tx=5\r\n"));
    EXPECT_EQ(Pokazane, QStringLiteral("Uwaga\rabc|"));   // not asked to show
}

TEST_F(NoticeHandoff, WorkerThreadOnlyLogs)
{
    // A notice from a worker thread is logged but not shown, even when showing is asked for.
    std::thread([] { ZglosKomunikat(QStringLiteral("z wątku"), true); }).join();
    EXPECT_TRUE(Log().contains("z wątku"));
    EXPECT_TRUE(Pokazane.isEmpty());
}

// Returns f + 1, so the test can see that the recorder's result is passed back: 41 becomes 42.
// Reference counting is disabled because the object lives on the stack.
class TZapis : public TNoRefCountObject, public IZapisWyjatku {
public:
    int32_t QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaceOf<TZapis, IZapisWyjatku>(this, iid, obj);
    }
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    int32_t ZapiszKomunikat(const QString& k, bool, const QString& t, int32_t f) override
    {
        Ostatni = t + k;
        return f + 1;
    }
    QString Ostatni;
};

TEST_F(NoticeHandoff, RegisteredRecorderTakesTheNotice)
{
    TZapis zapis;
    // While the recorder is registered, it takes the notice: nothing is logged or shown. It is
    // unregistered before the checks so the next tests are unaffected.
    DajJadroKlas()->RejestrujInterfejs(static_cast<IZapisWyjatku*>(&zapis));
    EXPECT_EQ(ZglosKomunikat(QStringLiteral("abc"), true, QStringLiteral("T"), 41), 42);
    DajJadroKlas()->WyrejestrujInterfejs(static_cast<IZapisWyjatku*>(&zapis));
    EXPECT_EQ(zapis.Ostatni, QStringLiteral("Tabc"));
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_TRUE(Pokazane.isEmpty());
}

} // namespace
