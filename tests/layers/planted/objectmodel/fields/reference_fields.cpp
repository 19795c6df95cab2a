// Planted: includes of lists/ written so that their path cannot be read from the line (a
// macro, a comment inside the directive, a directive continued with a backslash), and
// one hidden on the line after a "[", which must be read as a line of its own.
#include "objectmodel/core/vocabulary.h"
#define TAVRIX_LISTA "objectmodel/lists/list.h"
#include TAVRIX_LISTA
#include /* the items */ "objectmodel/lists/list.h"
#include \
    "objectmodel/lists/list.h"
#include "objectmodel/core/vocabulary.h" // [
#include "objectmodel/lists/list.h" // ]
