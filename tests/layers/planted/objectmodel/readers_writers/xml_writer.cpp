// Planted: a writer reaches up into fields/, records/ and lists/; what it needs of them
// lives in forms/ or comes through a hook.
#include "objectmodel/readers_writers/xml_writer.h"
#include "objectmodel/core/vocabulary.h"
#include "objectmodel/fields/text_field.h"
#include "objectmodel/records/record.h"
#include "objectmodel/lists/list.h"
