// The toolkit is started once the test program's QApplication exists, as the program
// does it, and stopped before the application goes.
#include "ui/toolkit.h"

#include <gtest/gtest.h>

namespace {

class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InitToolkit(); }
    void TearDown() override { FinalizeToolkit(); }
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

} // namespace
