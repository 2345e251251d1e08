/*
 * Runs the plain tests with learner history in a temporary folder.
 */
#include "support/data_home.h"
#include "support/test_main.h"

int main(int argc, char **argv)
{
    const TemporaryDataHome dataHome;
    testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
