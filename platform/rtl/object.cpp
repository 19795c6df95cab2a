#include "platform/rtl/object.h"

#include "platform/rtl/exceptions.h"

TObject::~TObject() = default;

void FreeObject(TObject* object)
{
    if (object == nullptr)
        return;
    object->BeforeDestruction();
    delete object;
}

void TPersistent::Assign(const TPersistent* source)
{
    if (source != nullptr)
        source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const
{
    dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const
{
    const QString sourceName = source != nullptr ? QString::fromLatin1(source->ClassName()) : QStringLiteral("nil");
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, QString::fromLatin1(ClassName())));
}
