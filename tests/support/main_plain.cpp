#include "support/data_home.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const TemporaryDataHome dataHome;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
