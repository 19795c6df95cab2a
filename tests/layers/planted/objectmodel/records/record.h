// Planted: a record header reaches up into lists/ and into forms/.
#pragma once
#include "foundation/text.h"
#include "objectmodel/core/vocabulary.h"
#include "objectmodel/readers_writers/xml_text.h"
#include "objectmodel/lists/list.h"
#include "objectmodel/forms/list_csv.h"
