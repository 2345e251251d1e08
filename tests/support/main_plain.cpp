#include "support/test_main.h"

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
