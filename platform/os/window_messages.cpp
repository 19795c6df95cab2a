#include "platform/os/window_messages.h"

#include <QCoreApplication>
#include <QHash>
#include <mutex>

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

QHash<QString, uint32_t>& Registry()
{
    static QHash<QString, uint32_t> registry;
    return registry;
}

} // namespace

uint32_t RegisterWindowMessage(const QString& name)
{
    if (name.isEmpty())
        return 0;
    // The system compares message names without regard to letter case.
    const QString key = name.toCaseFolded();
    std::lock_guard guard(RegistryLock());
    auto found = Registry().constFind(key);
    if (found != Registry().constEnd())
        return *found;
    const int id = QEvent::registerEventType();
    if (id < 0)
        return 0;
    Registry().insert(key, static_cast<uint32_t>(id));
    return static_cast<uint32_t>(id);
}

TMessageEvent::TMessageEvent(uint32_t msg, intptr_t wParam, intptr_t lParam)
    : QEvent(static_cast<QEvent::Type>(msg)), WParam(wParam), LParam(lParam)
{
}

TMessageEvent::~TMessageEvent() = default;

intptr_t SendMessage(QObject* target, uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (!target || msg == 0)
        return 0;
    TMessageEvent event(msg, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return event.Result;
}
