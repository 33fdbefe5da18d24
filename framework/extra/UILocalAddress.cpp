// WinSock wants its header before the system's others: the local address
// lookup lives apart from the box.
#include <winsock2.h>

#include <cstring>

#include "framework/extra/UIIPAddress.h"

namespace Wui {

DWORD CIPAddressUI::GetLocalAddress() {
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
    char name[256] = {};
    gethostname(name, static_cast<int>(sizeof name) - 1);
    DWORD address = 0;
    const hostent* host = gethostbyname(name);
    if (host != nullptr && host->h_addrtype == AF_INET && host->h_length == 4 && host->h_addr_list != nullptr &&
        host->h_addr_list[0] != nullptr) {
        u_long network = 0;
        std::memcpy(&network, host->h_addr_list[0], sizeof network);
        address = ntohl(network);
    }
    // The host entry belongs to WinSock: it is read before WinSock is let go.
    WSACleanup();
    return address;
}

}  // namespace Wui
