// Planted: a core header reaches up into lists/ and into forms/.
#pragma once
#include "foundation/text.h"
#include "objectmodel/core/vocabulary.h"
#include "objectmodel/lists/list.h"
#include "objectmodel/forms/xml_text.h"
