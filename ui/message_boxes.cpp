#include "ui/message_boxes.h"

#include "platform/rtl/exceptions.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <set>
#include <vector>

std::atomic<TFunKomunikat> PodmianaKomunikatu{nullptr};
std::atomic<bool> TrybCichy{false};

namespace {

// Which keys are down, as far as the application has seen them (the platform has no
// asynchronous key state), and the flush that waits for one to come up.
class KeyTracker : public QObject {
public:
    static KeyTracker& Instance()
    {
        static KeyTracker* tracker = new KeyTracker(qApp);
        return *tracker;
    }

    bool IsDown(int key) const { return FDown.count(key) != 0; }

    // Waits for the release, dropping every key event meanwhile.
    void WaitForRelease(int key)
    {
        if (!IsDown(key))
            return;
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        limit.setTimerType(Qt::PreciseTimer);   // a coarse timer may end the wait 5% early
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(OproznijKlawiszeLimitMs);
        FWaitKey = key;
        FWaitLoop = &loop;
        loop.exec();
        FWaitLoop = nullptr;
        // A release we never saw (the key went up in another program) must not make
        // every later box wait again.
        FDown.erase(key);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat()) {
                if (event->type() == QEvent::KeyPress)
                    FDown.insert(key->key());
                else if (event->type() == QEvent::KeyRelease)
                    FDown.erase(key->key());
            }
            if (FWaitLoop) {
                if (event->type() == QEvent::KeyRelease && !IsDown(FWaitKey))
                    FWaitLoop->quit();
                return true;
            }
            break;
        }
        case QEvent::ApplicationDeactivate:
            FDown.clear();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit KeyTracker(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

    std::set<int> FDown;
    QEventLoop* FWaitLoop = nullptr;
    int FWaitKey = 0;
};


// Windows virtual-key codes to Qt keys, for the keys that matter here.
std::vector<int> QtKeys(int32_t virtualKey)
{
    switch (virtualKey) {
    case 13:
        return {Qt::Key_Return, Qt::Key_Enter};
    case 27:
        return {Qt::Key_Escape};
    case 32:
        return {Qt::Key_Space};
    case 9:
        return {Qt::Key_Tab};
    default:
        // Letters and digits share their codes.
        if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
            return {virtualKey};
        return {};
    }
}

struct ButtonKind {
    TMsgDlgButtons Bit;
    const char* Text;
    int32_t Answer;   // mrNone: does not close the box
};

const ButtonKind Buttons[] = {
    {mbYes, "&Tak", mrYes},
    {mbNo, "&Nie", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Anuluj", mrCancel},
    {mbAbort, "Prze&rwij", mrAbort},
    {mbRetry, "Ponów p&róbę", mrRetry},
    {mbIgnore, "&Ignoruj", mrIgnore},
    {mbAll, "&Wszystkie", mrAll},
    {mbNoToAll, "Nie na wszystkie", mrNoToAll},
    {mbYesToAll, "Tak na wszystkie", mrYesToAll},
    {mbHelp, "&Pomoc", mrNone},
    {mbClose, "&Zamknij", mrClose},
};

QString Caption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("UWAGA!");
    case mtError:
        return QStringLiteral("Błąd");
    case mtInformation:
        return QStringLiteral("Informacja");
    case mtConfirmation:
        return QStringLiteral("Potwierdź");
    default:
        return QGuiApplication::applicationDisplayName();
    }
}

QStyle::StandardPixmap IconOf(TMsgDlgType type, bool& has)
{
    has = true;
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    default:
        has = false;
        return QStyle::SP_CustomBase;
    }
}

// The width a window needs for its caption to be read whole: the text in the title bar's
// font, and room for the bar's icon, its three buttons and its ends. The window manager
// draws the bar, so the room is taken as the widest desktops give it: buttons half as wide
// again as the bar is high.
int SzerokoscPodpisu(const QString& caption, const QWidget* window)
{
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int bar = qMax(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), metrics.height() + 8);
    return metrics.horizontalAdvance(caption) + bar + 3 * (bar * 3 / 2) + bar;
}

// The box. Enter presses the focused button, Esc the Esc button; an auto-repeated
// Enter (a key held since before the box) presses nothing.
class MessageDialog : public QDialog {
public:
    MessageDialog(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
    {
        setObjectName(QStringLiteral("KomunikatDlg"));
        setWindowTitle(Caption(type));
        setModal(true);

        auto* body = new QHBoxLayout;
        bool hasIcon = false;
        const QStyle::StandardPixmap icon = IconOf(type, hasIcon);
        if (hasIcon) {
            auto* iconLabel = new QLabel(this);
            iconLabel->setObjectName(QStringLiteral("Ikona"));
            const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            iconLabel->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
            iconLabel->setAlignment(Qt::AlignTop);
            body->addWidget(iconLabel);
        }
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        auto* message = new QLabel(shown, this);
        message->setObjectName(QStringLiteral("Tekst"));
        message->setTextFormat(Qt::PlainText);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body->addWidget(message, 1);

        auto* row = new QHBoxLayout;
        row->addStretch();
        for (const ButtonKind& kind : Buttons) {
            if (!(buttons & kind.Bit))
                continue;
            auto* button = new QPushButton(QString::fromUtf8(kind.Text), this);
            button->setAutoDefault(false);
            button->setProperty("answer", kind.Answer);
            button->installEventFilter(this);
            const int32_t answer = kind.Answer;
            if (answer != mrNone)
                connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
            row->addWidget(button);
            FButtons.push_back(button);
        }
        row->addStretch();

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(body);
        layout->addLayout(row);
        // A short text must not leave the caption cut down to "...".
        const QMargins margins = layout->contentsMargins();
        layout->addItem(new QSpacerItem(SzerokoscPodpisu(windowTitle(), this) - margins.left() - margins.right(), 0,
                                        QSizePolicy::Fixed, QSizePolicy::Minimum));
        layout->setSizeConstraint(QLayout::SetFixedSize);

        const int32_t defaultAnswer = (buttons & mbOK) ? mrOk : (buttons & mbYes) ? mrYes : (buttons & mbRetry) ? mrRetry : mrNone;
        FEscAnswer = (buttons & mbCancel) ? mrCancel : (buttons & mbNo) ? mrNo : (buttons & mbOK) ? mrOk : mrNone;
        for (QPushButton* button : FButtons) {
            if (defaultAnswer != mrNone && button->property("answer").toInt() == defaultAnswer) {
                button->setDefault(true);
                setFocusProxy(button);
                button->setFocus();
            }
        }
    }

    void Centre()
    {
        adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }

protected:
    // Enter on a button presses that button, never on an auto-repeat.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (!key->isAutoRepeat())
                    if (auto* button = qobject_cast<QPushButton*>(watched))
                        button->click();
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event->isAutoRepeat())
                for (QPushButton* button : FButtons)
                    if (button->isDefault()) {
                        button->click();
                        break;
                    }
            return;
        case Qt::Key_Escape:
            if (FEscAnswer != mrNone && !event->isAutoRepeat())
                done(FEscAnswer);
            return;
        default:
            QDialog::keyPressEvent(event);
        }
    }

    // Closing the window answers as Esc does; without an Esc button, as Cancel.
    void reject() override { done(FEscAnswer != mrNone ? FEscAnswer : mrCancel); }

private:
    std::vector<QPushButton*> FButtons;
    int32_t FEscAnswer = mrNone;
};

// Flushes Enter again when the box is gone, however it went.
struct SecondFlush {
    ~SecondFlush() { OproznijEnter(); }
};

} // namespace

// The tracker must see a key that goes down before the first box is asked for.
void InicjujKomunikaty()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        KeyTracker::Instance();
}

void OproznijKlawisze(int32_t Klawisz)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    KeyTracker& tracker = KeyTracker::Instance();
    for (int key : QtKeys(Klawisz))
        tracker.WaitForRelease(key);
}

void OproznijEnter()
{
    OproznijKlawisze(13);
}

int32_t KomunikatDlg(const QString& Tekst, TMsgDlgType Typ, TMsgDlgButtons Przyciski, int32_t HelpCtx)
{
    if (TFunKomunikat hook = PodmianaKomunikatu.load())
        return hook(Tekst, Typ, Przyciski, HelpCtx);
    if (TrybCichy.load())
        return (Przyciski & mbOK) ? mrOk : (Przyciski & mbYes) ? mrYes : mrCancel;

    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread())
        throw Exception(QStringLiteral("Okno komunikatu można pokazać tylko w wątku głównym programu:\r") + Tekst);

    OproznijEnter();
    SecondFlush flush;
    MessageDialog dialog(Tekst, Typ, Przyciski);
    dialog.Centre();
    return dialog.exec();
}

int32_t KomunikatPrzyciski(const QString& Tekst, TMsgDlgType Typ, TMsgDlgButtons Przyciski)
{
    return KomunikatDlg(Tekst, Typ, Przyciski, 0);
}

void Komunikat(const QString& Tekst, TMsgDlgType Typ)
{
    KomunikatPrzyciski(Tekst, Typ, mbOK);
}

void KomunikatFmt(const QString& Tekst, std::initializer_list<FormatArg> Args, TMsgDlgType Typ)
{
    Komunikat(Format(Tekst, Args), Typ);
}
