// Fields write through the readers and writers, but reach neither records/, lists/ nor forms/.
#include "objectmodel/fields/text_field.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/records/record.h"
#include "objectmodel/forms/entry_point_files.h"
#include "objectmodel/lists/list.h"
