#include "foundation/class_names.h"

#include <gtest/gtest.h>

namespace {

class TNameBase : public TPersistent {
    TAVRIX_CLASS(TNameBase, TPersistent)
};

class TNameChild : public TNameBase {
    TAVRIX_CLASS(TNameChild, TNameBase)
};

class TNameOther : public TPersistent {
    TAVRIX_CLASS(TNameOther, TPersistent)
};

} // namespace

TAVRIX_DEFINE_CLASS(TNameBase, "NameTest")
TAVRIX_DEFINE_CLASS(TNameChild, "NameTest")
TAVRIX_DEFINE_CLASS(TNameOther, "NameTest")

TEST(ClassNames, InheritsFromNameWalksTheAncestors)
{
    struct Case {
        TClass cls;
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {TNameChild::Class(), "TNameChild", true},
        {TNameChild::Class(), "tnamebase", true},
        {TNameChild::Class(), "TPERSISTENT", true},
        {TNameChild::Class(), "TObject", true},
        {TNameChild::Class(), "TNameOther", false},
        {TNameBase::Class(), "TNameChild", false},
        {TNameBase::Class(), "", false},
        {nullptr, "TObject", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InheritsFromName(c.cls, QString::fromLatin1(c.name)), c.expected) << c.name;
}
