// The clipboard object: retries while the clipboard is held, UTF-16 text, file lists.
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "ui/clipboard.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Refuses the first `Refusals` opens and records the pauses and the cursor shown
// during each, instead of waiting.
class HeldClipboard : public TClipboardBackend {
public:
    // Refusals is how many opens fail before one succeeds; 100 outlasts every retry.
    explicit HeldClipboard(int refusals) : Refusals(refusals) {}
    // Each call is counted, and the open succeeds only once the count passes Refusals. With 4,
    // calls 1–4 fail and call 5 succeeds.
    bool Open() override
    {
        ++Opens;
        return Opens > Refusals;
    }
    void Close() override { ++Closes; }
    QString Text() override { return Stored; }
    void SetText(const QString& text) override { Stored = text; }
    bool Files(QStringList&) override { return false; }
    // The pause is recorded instead of slept, together with the override cursor at that moment
    // (the arrow when none is set).
    void Wait(uint32_t milliseconds) override
    {
        Waits.push_back(milliseconds);
        const QCursor* cursor = QGuiApplication::overrideCursor();
        CursorDuringWait.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
    }

    int Refusals;
    int Opens = 0;
    int Closes = 0;
    QString Stored = QStringLiteral("held text");
    std::vector<uint32_t> Waits;
    std::vector<Qt::CursorShape> CursorDuringWait;
};

TEST(ClipboardOpen, RetriesWithTheHourglassAndGivesTheCursorBack)
{
    struct Case {
        int Refusals;
        std::vector<uint32_t> Waits;
    };
    // Each pause is 150 ms longer than the last. No refusal means no wait, and four refusals give
    // 150, 300, 450, 600 before the fifth open succeeds.
    const Case cases[] = {{0, {}}, {1, {150}}, {4, {150, 300, 450, 600}}};
    for (const Case& c : cases) {
        auto backend = std::make_unique<HeldClipboard>(c.Refusals);
        // The reference is taken before ownership moves into TQVClipBoard, so the counters stay
        // readable.
        HeldClipboard& held = *backend;
        TQVClipBoard clipboard(std::move(backend));
        EXPECT_EQ(clipboard.AsText(), QStringLiteral("held text"));
        EXPECT_EQ(held.Waits, c.Waits);
        for (Qt::CursorShape shape : held.CursorDuringWait)
            EXPECT_EQ(shape, Qt::WaitCursor);
        // After the read the override cursor must be gone, and Close must have followed the one
        // successful open.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(held.Closes, 1);
    }
}

TEST(ClipboardOpen, FiveFailuresRaiseUnlessHandled)
{
    auto backend = std::make_unique<HeldClipboard>(100);
    HeldClipboard& held = *backend;
    TQVClipBoard clipboard(std::move(backend));
    try {
        clipboard.SetAsText(QStringLiteral("x"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Schowek Windows jest niedostępny!"));
    }
    // Five refused opens, each followed by a longer pause, come before the exception, and nothing
    // is stored.
    EXPECT_EQ(held.Waits, (std::vector<uint32_t>{150, 300, 450, 600, 750}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(held.Stored, QStringLiteral("held text"));

    int handled = 0;
    // With a handler set, a failed open calls it with the clipboard instead of raising. Each of
    // the two calls below reaches it once: the read gives an empty string and the write stores
    // nothing.
    clipboard.OnOpenError = [&handled, &clipboard](TQVClipBoard& sender) {
        EXPECT_EQ(&sender, &clipboard);
        ++handled;
    };
    EXPECT_EQ(clipboard.AsText(), QString());
    clipboard.SetAsText(QStringLiteral("y"));
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(held.Stored, QStringLiteral("held text"));
    // No open succeeded, so Close was never called.
    EXPECT_EQ(held.Closes, 0);
}

TEST(ClipboardText, RoundTripThroughTheApplicationClipboard)
{
    ASSERT_NE(Clipboard(), nullptr);
    // The text ends in a four-byte UTF-8 sequence, a character UTF-16 holds as two code units.
    const QString text = QStringLiteral("Zażółć gęślą jaźń ") + QString::fromUtf8("\xF0\x9F\x98\x80");
    Clipboard()->SetAsWideText(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(Clipboard()->AsText(), text);
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(Clipboard()->AsWideText(), QStringLiteral("from elsewhere"));
    // Plain 8-bit text put there by another program.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), QByteArray("plain ASCII text"));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("plain ASCII text"));
    QGuiApplication::clipboard()->clear();
    // An empty clipboard reads as an empty string rather than raising.
    EXPECT_EQ(Clipboard()->AsText(), QString());
}

void PutFiles(const QStringList& files)
{
    // setMimeData hands the QMimeData to the clipboard, which takes ownership.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
}

TEST(ClipboardFiles, EnumeratesWholeNamesInOrderAndStopsWhenAsked)
{
    // A name longer than 260 characters comes out whole.
    const QString longName = QStringLiteral("/tmp/") + QString(300, QLatin1Char('n')) + QStringLiteral(".xml");
    const QStringList files{QStringLiteral("/tmp/a.xml"), longName, QStringLiteral("/tmp/c d.xml")};
    PutFiles(files);

    QStringList seen;
    QObject marker;
    // The data pointer reaches each callback unchanged. Files arrive in clipboard order, and the
    // result is true when no callback stopped the walk.
    EXPECT_TRUE(TQVClipBoard::EnumFiles(&marker, [&](const QString& path, QObject* data) {
        EXPECT_EQ(data, &marker);
        seen << path;
        return true;
    }));
    EXPECT_EQ(seen, files);

    seen.clear();
    // A callback that returns false stops the walk after the first file, and EnumFiles then
    // returns false.
    EXPECT_FALSE(TQVClipBoard::EnumFiles(nullptr, [&](const QString& path, QObject*) {
        seen << path;
        return false;
    }));
    EXPECT_EQ(seen, QStringList{files.first()});

    TStringList list;
    EXPECT_TRUE(Clipboard()->EnumFiles(list));
    ASSERT_EQ(list.Count(), 3);
    // The 300-character name comes out whole at index 1.
    EXPECT_EQ(list[1], longName);

    QGuiApplication::clipboard()->setText(QStringLiteral("no files"));
    int calls = 0;
    // Text with no file URLs calls back nothing and still returns true.
    EXPECT_TRUE(TQVClipBoard::EnumFiles(nullptr, [&](const QString&, QObject*) { return ++calls, true; }));
    EXPECT_EQ(calls, 0);
}

} // namespace
