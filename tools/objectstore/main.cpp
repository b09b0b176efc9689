// corvane-objectstore: the local object store and content-delivery network. See CommandLine.h.
#include "tools/common/ServiceMain.h"
#include "tools/objectstore/CommandLine.h"

int main(int argc, char** argv) {
    return Tools::ServiceMain(argc, argv, ObjectStore::Run);
}
