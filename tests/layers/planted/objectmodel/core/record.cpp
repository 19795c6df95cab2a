// A record may create its fields and write through the form contexts; it may not
// reach the kernel, nor widgets.
#include "objectmodel/core/record.h"
#include "objectmodel/fields/text_field.h"
#include "objectmodel/forms/binary_form.h"
#include "objectmodel/forms/xml_writer.h"
#include "objectmodel/kernel/class_kernel.h"
#include <QtWidgets/QWidget>
// Planted: through fields/, whose headers a core .cpp may include, into forms/.
#include "objectmodel/fields/../forms/list_csv.h"
