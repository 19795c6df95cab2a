#include "tests/objectmodel/form_test_objects.h"

TAVRIX_DEFINE_CLASS(TFormObiekt, "FormTests")
TAVRIX_DEFINE_CLASS(TFormPoleWsk, "FormTests")
TAVRIX_DEFINE_CLASS(TFormListaWsk, "FormTests")
TAVRIX_DEFINE_CLASS(TFormPoleProste, "FormTests")
