#include "ui/application.h"

#include "ui/forms.h"
#include "ui/placement.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <vector>

namespace {
TApplication* Aplikacja = nullptr;
} // namespace

TApplication::TApplication()
{
    qApp->installEventFilter(this);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TApplication::DoActionIdle);
}

TApplication::~TApplication()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void TApplication::DoActionIdle()
{
    if (FWBezczynnosci)
        return;
    FWBezczynnosci = true;
    // A form may go while another updates: the walk holds weak references.
    std::vector<QPointer<TQVForm>> formy;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TQVForm*>(w); f && f->isVisible() && f->isEnabled())
            formy.emplace_back(f);
    for (const QPointer<TQVForm>& f : formy)
        if (f)
            f->UpdateActions();
    FWBezczynnosci = false;
}

bool TApplication::eventFilter(QObject* p_Obiekt, QEvent* p_Event)
{
    switch (p_Event->type()) {
    // Receivers are compared by address before anything is asked of them: the browser
    // engine's own objects pass here too, and their classes are not visible to us.
    case QEvent::KeyPress: {
        // Offered once, to its first receiver (the focused control, else the active
        // window): propagation to the parents passes here too.
        QWidget* pierwszy = QApplication::focusWidget();
        if (!pierwszy)
            pierwszy = QApplication::activeWindow();
        if (!pierwszy || p_Obiekt != pierwszy)
            break;
        if (auto* form = qobject_cast<TQVFormBazowe*>(pierwszy->window()))
            return form->PodgladKlawisza(static_cast<QKeyEvent*>(p_Event));
        break;
    }
    case QEvent::WindowActivate:
        if (QWidget* okno = QApplication::activeWindow(); okno && p_Obiekt == okno)
            ZanotujAktywacje(okno);
        break;
    default:
        break;
    }
    return false;
}

TApplication* Application() { return Aplikacja; }

void UtworzAplikacje()
{
    if (!Aplikacja)
        Aplikacja = new TApplication;
}

void ZwolnijAplikacje()
{
    delete Aplikacja;
    Aplikacja = nullptr;
}
