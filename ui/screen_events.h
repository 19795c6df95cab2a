#pragma once
// Screen-event multicasting: any number of listeners hear of a changed focus control
// and a changed active window, which Qt reports through two application signals. The
// last registered (or last activated) listener hears first and may cancel the rest.
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class TQVScreenMultiCaster;

class TQVCustomScreenEvents : public QObject {
    Q_OBJECT
public:
    // Registers itself with the global multicaster when there is one.
    explicit TQVCustomScreenEvents(QObject* owner = nullptr);
    ~TQVCustomScreenEvents() override;

    // Makes this listener the first to hear (after the running dispatch, if any).
    void Activate();
    // The listeners behind this one do not hear of the current event.
    void CancelDispatch();

    virtual void DoActiveControlChange(QObject* sender);
    virtual void DoActiveFormChange(QObject* sender);

protected:
    std::function<void(QObject* sender)> OnActiveControlChange;
    std::function<void(QObject* sender)> OnActiveFormChange;
};

class TQVScreenEvents : public TQVCustomScreenEvents {
    Q_OBJECT
public:
    using TQVCustomScreenEvents::TQVCustomScreenEvents;
    using TQVCustomScreenEvents::OnActiveControlChange;
    using TQVCustomScreenEvents::OnActiveFormChange;
};

class TQVScreenMultiCaster : public QObject {
    Q_OBJECT
public:
    // Connects to the application's focus signals; becomes the global multicaster.
    explicit TQVScreenMultiCaster(QObject* owner = nullptr);
    ~TQVScreenMultiCaster() override;

    void AddScreenEvent(TQVCustomScreenEvents* screenEvent);
    void RemoveScreenEvent(TQVCustomScreenEvents* screenEvent);
    void Activate(TQVCustomScreenEvents* screenEvent);
    void CancelDispatch() { FCancelDispatching = true; }
    int Count() const;
    TQVCustomScreenEvents* ScreenEvents(int index) const;

    // The two screen events: every listener, last first, over a snapshot of the list;
    // a listener freed meanwhile is skipped.
    void DoActiveControlChange(QObject* sender);
    void DoActiveFormChange(QObject* sender);

private:
    bool CheckDispatching(TQVCustomScreenEvents* screenEvents);
    void Dispatch(QObject* sender, void (TQVCustomScreenEvents::*event)(QObject*));
    void EndDispatch();

    QList<QPointer<TQVCustomScreenEvents>> FScreenEvents;
    QPointer<TQVCustomScreenEvents> FCacheScreenEvent;
    bool FCancelDispatching = false;
    int FDispatching = 0;
};

// The global multicaster (null outside the toolkit's lifetime).
TQVScreenMultiCaster* ScreenMultiCaster();

// The unit's start-up (the global multicaster made) and shut-down (freed): rows of
// ui/ui_units.cpp.
void InicjujZdarzeniaEkranu();
void ZakonczZdarzeniaEkranu();
