#pragma once
// Registered window messages: an in-process registry of message names, each backed by
// a Qt event type (the same name, in any letter case, always gives the same id), and
// the message event that carries a message's two parameters and its result. A window
// procedure hook is an event filter that looks for TMessageEvent. Messages carry
// numbers only, never addresses.
#include <QEvent>
#include <QString>
#include <cstdint>

class QObject;

// The id of the named message; 0 for an empty name or when Qt has no event type left.
uint32_t RegisterWindowMessage(const QString& name);

class TMessageEvent : public QEvent {
public:
    TMessageEvent(uint32_t msg, intptr_t wParam, intptr_t lParam);
    ~TMessageEvent() override;

    uint32_t Msg() const { return static_cast<uint32_t>(type()); }
    intptr_t WParam;
    intptr_t LParam;
    intptr_t Result = 0;
};

// Delivers the message to the target at once and answers the result the receiver set
// (0 when no one answered or the target is null).
intptr_t SendMessage(QObject* target, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
