// corvane-signalserver: the local signalling server of the conference.
#include "tools/common/ServiceMain.h"
#include "tools/signalserver/CommandLine.h"

int main(int argc, char** argv) {
    return Tools::ServiceMain(argc, argv, SignalServer::Run);
}
