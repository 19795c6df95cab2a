// Must not compile: the MetaClass comes after TAVRIX_CLASS, so the class would keep its
// parent's class-level operations. The build names the mistake.
#include "platform/rtl/object.h"

class TPozno : public TObject {
    TAVRIX_CLASS(TPozno, TObject)
public:
    struct MetaClass : TObject::MetaClass {
        using TObject::MetaClass::MetaClass;
    };
};

TAVRIX_DEFINE_CLASS(TPozno, "Testy")
