#pragma once
// The root of the run-time library's class tree. TObject gives every class a
// virtual destructor, its Delphi class name and a before-destruction step that runs
// while the object is still whole (Delphi calls overridden methods there; a C++
// destructor cannot). TPersistent adds Assign.
#include <QString>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    // Delphi class name ("TStringList", ...).
    virtual const char* ClassName() const { return "TObject"; }

    // Runs before the destructor when the object is released with FreeObject.
    virtual void BeforeDestruction() {}
};

// Delphi's Free: nothing for nullptr; else BeforeDestruction, then delete.
void FreeObject(TObject* object);

// Delphi's FreeAndNil.
template <typename T>
void FreeAndNil(T*& object)
{
    T* old = object;
    object = nullptr;
    FreeObject(old);
}

class TPersistent : public TObject {
public:
    const char* ClassName() const override { return "TPersistent"; }

    // Copies from source. The base asks source to assign itself to this object
    // (AssignTo); when nobody knows how, EConvertError "Cannot assign a %s to a %s".
    virtual void Assign(const TPersistent* source);

protected:
    virtual void AssignTo(TPersistent* dest) const;

private:
    [[noreturn]] void AssignError(const TPersistent* source) const;
};
