/*
 * Connects a peer of its own to a connection tester, asks for a test and turns the answer into a
 * status number. The constructor only begins connecting; the owner must keep calling Poll, which
 * reads the packets, starts the test once the connection is accepted and returns the current
 * status. Status -1 means no result yet and -2 a failure. Mode 1 selects the NAT test, and mode 0
 * marks a finished one, after which Poll just repeats the stored status.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Runtime/Network/NetworkManager.h"

namespace
{
// Counted from m_StartTime, which StartTest sets anew, so connecting and testing each get the full
// 60 seconds.
const double kTestTimeoutSeconds = 60.0;
const int kShutdownWaitMs = 200;

// The tester's NAT types 0 to 4 as statuses.
const int kNatTypeStatus[5] = {2, 7, 8, 5, 6};
} // namespace

double ConnectionTester::Now()
{
    return static_cast<double>(NetPeer::GetTime()) / 1000.0;
}

ConnectionTester::ConnectionTester(NetworkManager& manager, const NetSystemAddress& testerAddress, int mode)
    : m_Manager(manager)
    , m_Status(-1)
    , m_Mode(mode)
    , m_Address(testerAddress)
    , m_StartTime(Now())
{
    // Connect is tried only if Startup succeeded; a failure of either is stored for Poll to
    // report.
    if (!m_Peer.Startup(1, 0, 0) ||
        !m_Peer.Connect(testerAddress.ToString(false), testerAddress.port, "", 12, 500))
        m_Status = -2;
}

ConnectionTester::~ConnectionTester()
{
    m_Peer.Shutdown(0);
}

void ConnectionTester::EndTest(int status)
{
    // Clearing the mode switches off the timeout and makes later polls return this status at once.
    m_Status = status;
    m_Mode = 0;
    m_Peer.Shutdown(kShutdownWaitMs, 0, kNetLowPriority);
}

void ConnectionTester::StartTest()
{
    m_StartTime = Now();
    if (m_Mode == 1)
    {
        m_Manager.LogI("Starting NAT connection test.");
        // In this mode nothing is sent from here: the tester's address is queued, and Poll waits
        // for message 108.
        m_NatTypeRequests.push_back(m_Address);
        return;
    }
    NetBitStream request;
    request.WriteU8(253);
    // The port sent is that of the manager's peer, not of this one, as four bytes, high byte
    // first: 25000 goes out as 00 00 61 A8.
    request.WriteU32BE(m_Manager.GetPeer().GetInternalID().port);
    m_Peer.Send(request, kNetHighPriority, kNetReliable, 0, m_Address, false);
    m_Manager.LogI("Connection Tester requesting test on external IP and port " +
                   std::to_string(m_Manager.GetPeer().GetInternalID().port));
}

int ConnectionTester::Poll()
{
    // Tested before any packet is read, so an answer still waiting after the limit no longer
    // counts.
    if (m_Mode > 0 && Now() - m_StartTime > kTestTimeoutSeconds)
    {
        m_Manager.LogL("Timeout during connection test");
        m_Mode = 0;
        m_Status = -2;
        return m_Status;
    }
    if (!m_Peer.IsActive() || m_Mode == 0)
        return m_Status;
    // Checked again on each pass because EndTest shuts the peer down from inside the loop.
    while (m_Peer.IsActive())
    {
        NetPacket* packet = m_Peer.Receive();
        if (packet == nullptr)
            break;
        const uint8_t identifier = packet->data.empty() ? 0 : packet->data[0];
        const std::string from = packet->systemAddress.ToString();
        switch (identifier)
        {
            case kNetIDConnectionRequestAccepted:
                StartTest();
                break;
            case kNetIDConnectionAttemptFailed:
                m_Manager.LogI("Failed to connect to connection tester at " + from);
                EndTest(-2);
                break;
            case kNetIDAlreadyConnected:
                m_Manager.LogI("Already connected to connection tester, attempting to trigger new test.");
                StartTest();
                break;
            case kNetIDNoFreeIncomingConnections:
                m_Manager.Loge("The connection tester is not accepting new connections, test finished.");
                EndTest(-2);
                break;
            case kNetIDDisconnectionNotification:
                m_Manager.LogI("Disconnected from connection tester.");
                EndTest(-2);
                break;
            case kNetIDConnectionLost:
                m_Manager.Loge("Lost connection to connection tester.");
                EndTest(-2);
                break;
            case kNetIDConnectionBanned:
                m_Manager.LogI("The connection tester has banned this connection.");
                EndTest(-2);
                break;
            case 108:
            {
                // A packet without a type byte becomes -1 and takes the invalid branch, and the
                // range check guards the table index. Type 1, for example, gives status 7.
                int type = packet->data.size() >= 2 ? packet->data[1] : -1;
                if (type >= 0 && type <= 4)
                    EndTest(kNatTypeStatus[type]);
                else
                {
                    m_Manager.Loge("Connection Tester returned invalid NAT type.");
                    EndTest(-2);
                }
                break;
            }
            case 254:
                EndTest(3);
                break;
            default:
                m_Manager.LogI("Received invalid message type " + std::to_string(identifier) +
                               " from connection tester at " + from);
                break;
        }
        // A packet taken before a shutdown is still ours to return.
        m_Peer.DeallocatePacket(packet);
    }
    return m_Status;
}
