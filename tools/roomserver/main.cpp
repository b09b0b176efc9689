// corvane-roomserver: the local room server (see CommandLine.h for the flags).
#include "tools/common/ServiceMain.h"
#include "tools/roomserver/CommandLine.h"

int main(int argc, char** argv) {
    return Tools::ServiceMain(argc, argv, RoomServer::Run);
}
