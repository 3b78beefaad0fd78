#include "CJXSocket.h"

#include "JXSocketConstants.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace
{
constexpr unsigned int kMaxPerCall = 0x7FFFFFFFu;
constexpr unsigned int kNameRoom = 1025; // 1024-byte names and a terminator
constexpr long long kLargestTime = LLONG_MAX;
// Longest wait between two checks of a deadline while a receive would block.
constexpr int kReceivePollMilliseconds = 100;

long long Now()
{
    return static_cast<long long>(std::time(nullptr));
}

long long DeadlineAfter(unsigned int seconds)
{
    const long long now = Now();
    return now > kLargestTime - static_cast<long long>(seconds) ? kLargestTime : now + seconds;
}

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

int PlatformReceiveFlags(int flags)
{
    int platform = 0;
    if (flags & CJXSocketInd::kReceivePeek)
        platform |= MSG_PEEK;
    return platform;
}

// Milliseconds to wait before the next look at the deadline, which is counted in whole seconds.
int PollSlice(long long deadline, int slice)
{
    const long long now = Now();
    if (now > deadline)
        return 0;
    const long long left = (deadline - now + 1) * 1000;
    return left < slice ? static_cast<int>(left) : slice;
}

void SetText(CJXString& out, const char* text)
{
    out.SetFromLocal8Bit(text);
}
} // namespace

CJXSocket::CJXSocket() : m_descriptor(kNoDescriptor), m_detached(false) {}

CJXSocket::~CJXSocket()
{
    Close();
}

void CJXSocket::GetSocketErrorText(CJXString& out)
{
    SetText(out, std::strerror(errno));
}

void CJXSocket::AdoptDescriptor(int descriptor)
{
    if (m_descriptor != kNoDescriptor)
        Close();
    m_descriptor = descriptor;
    m_detached = false;
}

// ---- creating and connecting ----

bool CJXSocket::Create(unsigned int port, int type)
{
    const bool wantIPv4 = HasSocketFlags(kFlagIPv4);
    const bool wantIPv6 = HasSocketFlags(kFlagIPv6);
    if (port == 0 && !wantIPv4 && !wantIPv6)
    {
        if (m_detached)
        {
            errno = EBADF;
            SetError(kSocketErrorPlatform, "socket() :");
            return false;
        }
        if (m_descriptor == kNoDescriptor)
            return true;
        sockaddr_storage local;
        socklen_t length = sizeof local;
        std::memset(&local, 0, sizeof local);
        if (getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0)
            return false;
        if (local.ss_family == AF_INET)
            reinterpret_cast<sockaddr_in*>(&local)->sin_port = 0;
        else if (local.ss_family == AF_INET6)
            reinterpret_cast<sockaddr_in6*>(&local)->sin6_port = 0;
        return Bind(reinterpret_cast<sockaddr*>(&local), static_cast<int>(length));
    }

    int family = wantIPv4 ? AF_INET : AF_INET6;
    int descriptor = socket(family, type, 0);
    if (descriptor < 0 && family == AF_INET6 && !wantIPv6 && port != 0 && errno == EAFNOSUPPORT)
    {
        SetSocketFlagBits(kFlagIPv4, true);
        family = AF_INET;
        descriptor = socket(family, type, 0);
    }
    if (descriptor < 0)
    {
        SetError(kSocketErrorPlatform, "socket() :");
        return false;
    }
    AdoptDescriptor(descriptor);

    const int yes = 1;
    if (port != 0)
        setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    bool bound = false;
    if (family == AF_INET6)
    {
        const int v6only = wantIPv6 ? 1 : 0;
        setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only);
        sockaddr_in6 address;
        std::memset(&address, 0, sizeof address);
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(static_cast<unsigned short>(port));
        bound = Bind(reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    else
    {
        sockaddr_in address;
        std::memset(&address, 0, sizeof address);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<unsigned short>(port));
        bound = Bind(reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (!bound)
    {
        SetError(kSocketErrorPlatform, "socket() :");
        Close();
        return false;
    }
    return true;
}

bool CJXSocket::Bind(const sockaddr* address, int length)
{
    if (address == nullptr || m_descriptor == kNoDescriptor)
        return false;
    return bind(m_descriptor, address, static_cast<socklen_t>(length)) == 0;
}

bool CJXSocket::Connect(const sockaddr* address, int length)
{
    if (address == nullptr || m_descriptor == kNoDescriptor)
        return false;
    if (connect(m_descriptor, address, static_cast<socklen_t>(length)) == 0)
    {
        SetSocketFlagBits(kFlagConnected, true);
        return true;
    }
    if (errno == EINPROGRESS || errno == EALREADY || errno == EINTR)
    {
        pollfd entry;
        entry.fd = m_descriptor;
        entry.events = POLLOUT;
        entry.revents = 0;
        if (poll(&entry, 1, static_cast<int>(JXSocket::kConnectWaitMilliseconds)) == 1)
        {
            if (connect(m_descriptor, address, static_cast<socklen_t>(length)) == 0 || errno == EISCONN)
            {
                SetSocketFlagBits(kFlagConnected, true);
                return true;
            }
        }
    }
    SetSocketFlagBits(kFlagEncrypting | kFlagConnected, false);
    return false;
}

bool CJXSocket::ResolveStream(const CJXString& host, unsigned int port, int family, addrinfo*& found)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    const std::string service = std::to_string(port);
    found = nullptr;
    const int resolved =
        getaddrinfo(reinterpret_cast<const char*>(host.GetBufferPtr()), service.c_str(), &hints, &found);
    if (resolved != 0)
    {
        CJXString text;
        SetText(text, gai_strerror(resolved));
        SetErrorWithText(kSocketErrorPlatform, text);
        return false;
    }
    return true;
}

bool CJXSocket::Connect(const CJXString& host, unsigned int port)
{
    if (m_descriptor == kNoDescriptor)
        return ConnectToServer(host, port);
    const int family = HasSocketFlags(kFlagIPv6) ? AF_INET6 : AF_INET;
    addrinfo* found = nullptr;
    if (!ResolveStream(host, port, family, found))
        return false;
    bool connected = false;
    for (addrinfo* entry = found; entry != nullptr && !connected; entry = entry->ai_next)
    {
        if (entry->ai_family == family)
            connected = Connect(entry->ai_addr, static_cast<int>(entry->ai_addrlen));
    }
    freeaddrinfo(found);
    return connected;
}

bool CJXSocket::ConnectToServer(const CJXString& host, unsigned int port)
{
    if (m_descriptor != kNoDescriptor)
    {
        SetSocketFlagBits(kFlagConnected, true);
        return true;
    }
    addrinfo* found = nullptr;
    if (!ResolveStream(host, port, AF_UNSPEC, found))
        return false;
    bool result = false;
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next)
    {
        unsigned int familyFlag = 0;
        if (entry->ai_family == AF_INET6)
            familyFlag = kFlagIPv6;
        else if (entry->ai_family == AF_INET)
            familyFlag = kFlagIPv4;
        else
            continue;
        const unsigned int before = GetSocketFlags() & (kFlagIPv4 | kFlagIPv6);
        SetSocketFlagBits(kFlagIPv4 | kFlagIPv6, false);
        SetSocketFlagBits(familyFlag, true);
        const bool made = Create(0, SOCK_STREAM);
        SetSocketFlagBits(kFlagIPv4 | kFlagIPv6, false);
        SetSocketFlagBits(before, true);
        if (!made)
            continue;
        result = Connect(entry->ai_addr, static_cast<int>(entry->ai_addrlen));
        if (result)
            break;
        Close();
    }
    freeaddrinfo(found);
    return result;
}

void CJXSocket::Close()
{
    if (m_descriptor != kNoDescriptor)
    {
        shutdown(m_descriptor, SHUT_RDWR);
        close(m_descriptor);
    }
    else if (!m_detached)
    {
        return;
    }
    SetSocketFlagBits(kFlagEncrypting | kFlagConnected, false);
    m_descriptor = kNoDescriptor;
    m_detached = false;
    SetErrorCode(kSocketErrorNone);
}

int CJXSocket::Detach()
{
    const int descriptor = m_descriptor;
    m_descriptor = kNoDescriptor;
    m_detached = true;
    return descriptor;
}

// ---- moving bytes ----

int CJXSocket::Send(const void* data, unsigned int n, int flags)
{
    long long deadline = DeadlineAfter(JXSocket::kSendStallTimeoutSeconds);
    if (m_descriptor == kNoDescriptor)
    {
        SetError(kSocketErrorClosed, "Send(): ");
        return 0;
    }
    SetLastActivity(kActionSend);
    if (n == 0)
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    unsigned int sent = 0;
    while (sent < n)
    {
        const unsigned int left = n - sent;
        const size_t chunk = left < kMaxPerCall ? left : kMaxPerCall;
        const ssize_t result = send(m_descriptor, bytes + sent, chunk, flags | MSG_NOSIGNAL | MSG_DONTWAIT);
        if (result > 0)
        {
            sent += static_cast<unsigned int>(result);
            deadline = DeadlineAfter(JXSocket::kSendStallTimeoutSeconds);
            continue;
        }
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0 && WouldBlock(errno))
        {
            if (Now() > deadline)
            {
                SetError(kSocketErrorTimeout, "Send(): ");
                return static_cast<int>(sent);
            }
            // Wait for room instead of spinning on a full socket.
            pollfd entry;
            entry.fd = m_descriptor;
            entry.events = POLLOUT;
            entry.revents = 0;
            poll(&entry, 1, PollSlice(deadline, 1000));
            continue;
        }
        SetError(kSocketErrorPlatform, "Send(): ");
        return -1;
    }
    return static_cast<int>(sent);
}

int CJXSocket::Receive(void* data, unsigned int n, int flags, unsigned int timeoutSeconds)
{
    long long deadline = BoundByExchangeDeadline(DeadlineAfter(timeoutSeconds));
    if (m_descriptor == kNoDescriptor)
        return 0;
    SetLastActivity(kActionReceive);
    if (n == 0)
        return 0;
    unsigned char* bytes = static_cast<unsigned char*>(data);
    const bool peek = (flags & kReceivePeek) != 0;
    const int platformFlags = PlatformReceiveFlags(flags) | MSG_DONTWAIT;
    unsigned int got = 0;
    for (;;)
    {
        // A peek always looks from the first waiting byte, so it asks for the whole area each time.
        const unsigned int offset = peek ? 0 : got;
        const unsigned int left = n - offset;
        const size_t chunk = left < kMaxPerCall ? left : kMaxPerCall;
        const ssize_t result = recv(m_descriptor, bytes + offset, chunk, platformFlags);
        if (result > 0)
        {
            if (peek)
                got = static_cast<unsigned int>(result);
            else
                got += static_cast<unsigned int>(result);
            if (got >= n)
                return static_cast<int>(n);
            if (!peek)
            {
                deadline = BoundByExchangeDeadline(DeadlineAfter(timeoutSeconds));
                continue;
            }
        }
        else if (result == 0)
        {
            return static_cast<int>(got);
        }
        else if (errno == EINTR)
        {
            continue;
        }
        else if (!WouldBlock(errno))
        {
            SetError(kSocketErrorPlatform, "Receive(): ");
            return -1;
        }
        if (Now() > deadline)
        {
            SetError(kSocketErrorTimeout, "Receive(): ");
            return static_cast<int>(got);
        }
        if (peek && result > 0)
        {
            // Part of the area is there; readiness would not change until more arrives.
            usleep(1000);
            continue;
        }
        pollfd entry;
        entry.fd = m_descriptor;
        entry.events = POLLIN;
        entry.revents = 0;
        poll(&entry, 1, PollSlice(deadline, kReceivePollMilliseconds));
    }
}

int CJXSocket::ReceiveRawWithNoWait(void* data, unsigned int n, int flags)
{
    if (m_descriptor == kNoDescriptor)
        return 0;
    const size_t chunk = n < kMaxPerCall ? n : kMaxPerCall;
    const ssize_t result = recv(m_descriptor, data, chunk, PlatformReceiveFlags(flags) | MSG_DONTWAIT);
    if (result < 0)
    {
        if (WouldBlock(errno))
            return 0;
        CJXString text;
        GetSocketErrorText(text);
        SetErrorWithText(kSocketErrorPlatform, text);
        return -1;
    }
    return static_cast<int>(result);
}

unsigned int CJXSocket::CheckPendingReadData()
{
    if (m_descriptor == kNoDescriptor)
        return 0;
    int waiting = 0;
    if (ioctl(m_descriptor, FIONREAD, &waiting) != 0 || waiting < 0)
        return 0;
    return static_cast<unsigned int>(waiting);
}

int CJXSocket::FlushPendingReadData()
{
    if (m_detached)
        return -2;
    const unsigned int waiting = CheckPendingReadData();
    if (waiting == 0)
        return 0;
    std::vector<unsigned char> scratch(waiting);
    const ssize_t result = recv(m_descriptor, scratch.data(), waiting, MSG_DONTWAIT);
    return result > 0 ? static_cast<int>(result) : 0;
}

// ---- server side ----

bool CJXSocket::Accept(CJXSocket& other)
{
    const int descriptor = accept(m_descriptor, nullptr, nullptr);
    if (descriptor < 0)
    {
        SetError(kSocketErrorPlatform, "accept() :");
        return false;
    }
    other.AdoptDescriptor(descriptor);
    return true;
}

bool CJXSocket::Listen()
{
    if (m_descriptor == kNoDescriptor)
        return false;
    if (listen(m_descriptor, JXSocket::kListenBacklog) != 0)
    {
        SetError(kSocketErrorPlatform, "listen() :");
        return false;
    }
    return true;
}

// ---- settings ----

bool CJXSocket::SetBlockingMode(bool blocking)
{
    if (m_descriptor == kNoDescriptor)
        return false;
    const int flags = fcntl(m_descriptor, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(m_descriptor, F_SETFL, wanted) == 0;
}

bool CJXSocket::SetSendBufferSize(int size)
{
    if (size < 0 || m_descriptor == kNoDescriptor)
        return false;
    if (setsockopt(m_descriptor, SOL_SOCKET, SO_SNDBUF, &size, sizeof size) != 0)
        return false;
    int actual = 0;
    socklen_t length = sizeof actual;
    if (getsockopt(m_descriptor, SOL_SOCKET, SO_SNDBUF, &actual, &length) != 0)
        return false;
    return actual == size;
}

bool CJXSocket::SetReceiveBufferSize(int size)
{
    if (size < 0 || m_descriptor == kNoDescriptor)
        return false;
    if (setsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0)
        return false;
    int actual = 0;
    socklen_t length = sizeof actual;
    if (getsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &actual, &length) != 0)
        return false;
    return actual == size;
}

// ---- addresses ----

bool CJXSocket::NameForAddress(bool peer, bool numeric, CJXString& out)
{
    if (m_descriptor == kNoDescriptor)
        return false;
    sockaddr_storage address;
    socklen_t length = sizeof address;
    std::memset(&address, 0, sizeof address);
    const int result = peer ? getpeername(m_descriptor, reinterpret_cast<sockaddr*>(&address), &length)
                            : getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    if (result != 0)
        return false;
    char name[kNameRoom];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&address), length, name, sizeof name, nullptr, 0,
                    numeric ? NI_NUMERICHOST : NI_NAMEREQD) != 0)
        return false;
    SetText(out, name);
    return true;
}

bool CJXSocket::GetPeerSocketIPStr(CJXString& out)
{
    return NameForAddress(true, true, out);
}

bool CJXSocket::GetPeerSocketHostNameStr(CJXString& out)
{
    return NameForAddress(true, false, out);
}

bool CJXSocket::GetSocketIPStr(CJXString& out)
{
    return NameForAddress(false, true, out);
}

bool CJXSocket::GetSocketHostNameStr(CJXString& out)
{
    return NameForAddress(false, false, out);
}

bool CJXSocket::GetSocketPortNumber(unsigned short& port)
{
    if (m_descriptor == kNoDescriptor)
        return false;
    sockaddr_storage address;
    socklen_t length = sizeof address;
    std::memset(&address, 0, sizeof address);
    if (getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    if (address.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    else if (address.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    else
        return false;
    return true;
}

// ---- address helpers of the framing half ----

bool CJXSocketInd::GetHostNameStrForIPAddr(const CJXString& address, CJXString& name)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(reinterpret_cast<const char*>(address.GetBufferPtr()), nullptr, &hints, &found) != 0)
        return false;
    bool result = false;
    for (addrinfo* entry = found; entry != nullptr && !result; entry = entry->ai_next)
    {
        char text[kNameRoom];
        if (getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0, NI_NAMEREQD) == 0)
        {
            SetText(name, text);
            result = true;
        }
    }
    freeaddrinfo(found);
    return result;
}

bool CJXSocketInd::GetCanonicalIPAddress(CJXString& address)
{
    const char* text = reinterpret_cast<const char*>(address.GetBufferPtr());
    char canonical[INET6_ADDRSTRLEN + 1];
    in_addr v4;
    if (inet_pton(AF_INET, text, &v4) == 1 && inet_ntop(AF_INET, &v4, canonical, sizeof canonical) != nullptr)
    {
        address.SetFromLocal8Bit(canonical);
        return true;
    }
    in6_addr v6;
    if (inet_pton(AF_INET6, text, &v6) == 1 && inet_ntop(AF_INET6, &v6, canonical, sizeof canonical) != nullptr)
    {
        address.SetFromLocal8Bit(canonical);
        return true;
    }
    return false;
}
