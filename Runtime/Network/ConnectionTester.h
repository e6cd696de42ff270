// The connection test against a connection tester: over a peer of its own
// it asks the tester for the NAT type (mode 1) or to connect back to the game
// peer (other modes), and turns the tester's answers into a status: -2 error
// or no result, -1 undetermined, 2 reachable, 3 the tester's verdict 254, 5
// to 8 from the NAT type. Main thread.
#pragma once

#include "Platform/NetTransport/NetPeer.h"

#include <vector>

class NetworkManager;

class ConnectionTester
{
public:
    // Starts its peer and connects it to the tester; the test begins when
    // the tester accepts.
    ConnectionTester(NetworkManager& manager, const NetSystemAddress& testerAddress, int mode);
    ~ConnectionTester();

    // The status after handling the tester's packets.
    int Poll();
    void StartTest();
    // Ends the test with status: mode 0 and the peer shut down.
    void EndTest(int status);

    int GetStatus() const { return m_Status; }
    int GetMode() const { return m_Mode; }
    const NetSystemAddress& GetAddress() const { return m_Address; }
    NetPeer& GetPeer() { return m_Peer; }
    // The NAT type detection requests the test made (the tester's address
    // each time); the answer arrives as the tester's packet 108.
    const std::vector<NetSystemAddress>& GetNatTypeRequests() const { return m_NatTypeRequests; }

    // Seconds of wall time, from the transport clock.
    static double Now();

private:
    NetworkManager& m_Manager;
    int m_Status;
    int m_Mode;
    NetPeer m_Peer;
    NetSystemAddress m_Address;
    double m_StartTime;
    std::vector<NetSystemAddress> m_NatTypeRequests;
};
