#include <gtest/gtest.h>

#include "network/model.h"

TEST(NetworkModel, Placeholder) { SUCCEED(); }
