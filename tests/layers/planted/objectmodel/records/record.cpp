// A record creates its fields and writes through the readers and writers; it may not
// reach the kernel, nor widgets.
#include "objectmodel/records/record.h"
#include "objectmodel/fields/text_field.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "objectmodel/kernel/class_kernel.h"
#include <QtWidgets/QWidget>
// Planted: through fields/, a room below, into forms/.
#include "objectmodel/fields/../forms/list_csv.h"
