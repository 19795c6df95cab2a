// Planted: a core .cpp reaches up into the readers and writers and into fields/; the
// object's and the field's form steps live above core/.
#include "objectmodel/core/vocabulary.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/fields/text_field.h"
