// Fields write through the form contexts, but reach neither lists/ nor the rest of forms/.
#include "objectmodel/fields/text_field.h"
#include "objectmodel/forms/text_form.h"
#include "objectmodel/forms/entry_point_files.h"
#include "objectmodel/lists/list.h"
