// corvane-localdb: the local tour database. See README.md beside this file.
#include "tools/common/ServiceMain.h"
#include "tools/localdb/CommandLine.h"

int main(int argc, char** argv) {
    return Tools::ServiceMain(argc, argv, LocalDb::Run);
}
