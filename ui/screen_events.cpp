/*
 * One global multicaster listens to the application's focus signals and forwards each to its
 * registered listeners, last registered first. Listeners register and unregister themselves
 * through the global pointer, so those made while there is none are never told. FDispatching
 * counts nested dispatches. Activations made during a dispatch are held in FCacheScreenEvent and
 * applied when the outermost dispatch ends, and a cancel stops only the running dispatch.
 */
#include "ui/screen_events.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace {
// The multicaster's constructor sets it; its destructor clears it only while it still points to
// that object.
TQVScreenMultiCaster* GlobalMultiCaster = nullptr;
}

TQVScreenMultiCaster* ScreenMultiCaster() { return GlobalMultiCaster; }

void InicjujZdarzeniaEkranu()
{
    // The multicaster makes itself the global one; ZakonczZdarzeniaEkranu frees it.
    new TQVScreenMultiCaster;
}

void ZakonczZdarzeniaEkranu()
{
    delete GlobalMultiCaster;
}

// --- listeners ------------------------------------------------------------------------------

TQVCustomScreenEvents::TQVCustomScreenEvents(QObject* owner) : QObject(owner)
{
    // A listener created before the multicaster stays unregistered.
    if (GlobalMultiCaster)
        GlobalMultiCaster->AddScreenEvent(this);
}

TQVCustomScreenEvents::~TQVCustomScreenEvents()
{
    if (GlobalMultiCaster)
        GlobalMultiCaster->RemoveScreenEvent(this);
}

void TQVCustomScreenEvents::Activate()
{
    if (GlobalMultiCaster)
        GlobalMultiCaster->Activate(this);
}

void TQVCustomScreenEvents::CancelDispatch()
{
    if (GlobalMultiCaster)
        GlobalMultiCaster->CancelDispatch();
}

void TQVCustomScreenEvents::DoActiveControlChange(QObject* sender)
{
    if (OnActiveControlChange)
        OnActiveControlChange(sender);
}

void TQVCustomScreenEvents::DoActiveFormChange(QObject* sender)
{
    if (OnActiveFormChange)
        OnActiveFormChange(sender);
}

// --- multicaster ----------------------------------------------------------------------------

TQVScreenMultiCaster::TQVScreenMultiCaster(QObject* owner) : QObject(owner)
{
    GlobalMultiCaster = this;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // The signal arguments are dropped; listeners get the application as the sender.
        connect(app, &QApplication::focusChanged, this, [this, app] { DoActiveControlChange(app); });
        connect(app, &QGuiApplication::focusWindowChanged, this, [this, app] { DoActiveFormChange(app); });
    }
}

TQVScreenMultiCaster::~TQVScreenMultiCaster()
{
    if (GlobalMultiCaster == this)
        GlobalMultiCaster = nullptr;
}

void TQVScreenMultiCaster::AddScreenEvent(TQVCustomScreenEvents* screenEvent)
{
    if (screenEvent && !FScreenEvents.contains(screenEvent))
        FScreenEvents.append(screenEvent);
}

void TQVScreenMultiCaster::RemoveScreenEvent(TQVCustomScreenEvents* screenEvent)
{
    FScreenEvents.removeAll(screenEvent);
    // Entries of listeners already gone.
    FScreenEvents.removeAll(nullptr);
}

void TQVScreenMultiCaster::Activate(TQVCustomScreenEvents* screenEvent)
{
    // During a dispatch the reorder waits for EndDispatch, and only the last listener activated
    // meanwhile is moved.
    if (!CheckDispatching(screenEvent))
        return;
    const qsizetype index = FScreenEvents.indexOf(screenEvent);
    // Dispatch walks the list from the end, so the listener moved last hears first.
    if (index >= 0 && index != FScreenEvents.size() - 1)
        FScreenEvents.move(index, FScreenEvents.size() - 1);
}

bool TQVScreenMultiCaster::CheckDispatching(TQVCustomScreenEvents* screenEvents)
{
    if (FDispatching == 0)
        return true;
    FCacheScreenEvent = screenEvents;
    return false;
}

int TQVScreenMultiCaster::Count() const { return int(FScreenEvents.size()); }

TQVCustomScreenEvents* TQVScreenMultiCaster::ScreenEvents(int index) const { return FScreenEvents.at(index); }

void TQVScreenMultiCaster::DoActiveControlChange(QObject* sender)
{
    Dispatch(sender, &TQVCustomScreenEvents::DoActiveControlChange);
}

void TQVScreenMultiCaster::DoActiveFormChange(QObject* sender)
{
    Dispatch(sender, &TQVCustomScreenEvents::DoActiveFormChange);
}

void TQVScreenMultiCaster::Dispatch(QObject* sender, void (TQVCustomScreenEvents::*event)(QObject*))
{
    // A listener's handler can cause another focus change and so a nested dispatch; the count
    // keeps deferred activations for the outermost end.
    ++FDispatching;
    // A listener may free others, or register new ones, while it is told.
    const QList<QPointer<TQVCustomScreenEvents>> snapshot = FScreenEvents;
    for (auto it = snapshot.crbegin(); it != snapshot.crend(); ++it) {
        TQVCustomScreenEvents* listener = *it;
        if (!listener)
            continue;
        (listener->*event)(sender);
        // A cancel stops the listeners behind this one; EndDispatch clears the flag for the next
        // event.
        if (FCancelDispatching)
            break;
    }
    EndDispatch();
}

void TQVScreenMultiCaster::EndDispatch()
{
    if (FDispatching <= 0)
        return;
    --FDispatching;
    FCancelDispatching = false;
    // Moves the activation held during the dispatch, if that listener still exists and is still in
    // the list.
    if (FDispatching == 0 && FCacheScreenEvent) {
        const QPointer<TQVCustomScreenEvents> cached = FCacheScreenEvent;
        FCacheScreenEvent = nullptr;
        const qsizetype index = FScreenEvents.indexOf(cached);
        if (index >= 0 && index != FScreenEvents.size() - 1)
            FScreenEvents.move(index, FScreenEvents.size() - 1);
    }
    FCacheScreenEvent = nullptr;
}
