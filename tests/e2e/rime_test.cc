#include <gtest/gtest.h>
TEST(RimePlaceholder, Builds) {}
