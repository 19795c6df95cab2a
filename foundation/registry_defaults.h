#pragma once
// Registry reads with defaults: every read failure (missing value, wrong type, no
// open key) gives the default instead of an exception.
#include "platform/os/registry.h"

class TRegDefaults : public TRegistry {
public:
    using TRegistry::TRegistry;
    using TRegistry::ReadBool;
    using TRegistry::ReadInteger;
    using TRegistry::ReadString;

    bool ReadBool(const QString& Name, bool DefValue);
    int32_t ReadInteger(const QString& Name, int32_t DefValue);
    // DefValue also when the stored text is empty.
    QString ReadString(const QString& Name, const QString& DefValue);

    // Writes Minimum as decimal text when the stored value, read as text and taken
    // as an integer, is below it (a missing or non-numeric value counts as the
    // smallest integer). Write failures raise.
    void WriteStrMin(const QString& Name, int32_t Minimum);
    // Writes the text only when no value of that name exists. Write failures raise.
    void WriteIfNone(const QString& Name, const QString& Value);
};
