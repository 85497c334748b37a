// Fuzzes kova-server's request handling as two hostile clients reach it: arbitrary bytes in
// arbitrary chunks through each client's framer, mixed with well-formed requests of any type
// and parameters, and time passing. A decoded request encodes back to its frame (bytes after
// the last parameter aside) and is answered exactly once, first, with its id and type; every
// frame sent goes to a connected client and reads back in the client's framer and decoders.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "frame_reader.h"
#include "harness/fuzz_check.h"
#include "harness/wire_checks.h"
#include "server_codec.h"
#include "server_core.h"

namespace {

using kova::fuzz::Check;

void CheckRoundTrip(const kova::CByteArray& body, const kova::CServerRequest& request) {
    const kova::CByteArray again = kova::FrameBody(
        kova::EncodeRequestFrame(request.m_nRequestId, request.m_nType, request.m_params));
    Check(again.GetSize() <= body.GetSize());
    for (std::uint32_t i = 0; i < again.GetSize(); ++i) {
        Check(again.GetAt(i) == body.GetAt(i));
    }
    Check(kova::DecodeRequest(again) == request);
}

class Server {
  public:
    Server() : m_core(kova::CServerConfig{}, [] { return std::int32_t{1700000000}; }) {
        for (const int client : {1, 2}) {
            m_core.AddClient(client);
            m_clients.insert(client);
        }
    }

    void Receive(int client, const kova::CByteArray& frame) {
        const kova::CByteArray body = kova::FrameBody(frame);
        const auto request =
            kova::BodyClass(body) == kova::ClassRequest ? kova::DecodeRequest(body) : std::nullopt;
        if (request) {
            CheckRoundTrip(body, *request);
        }
        const std::size_t first = m_out.m_frames.size();
        m_core.HandleFrame(client, frame, m_nNowMs, m_out);
        kova::fuzz::CheckOutbox(m_out, first, m_clients);
        if (request) {
            // No faults are set: the answer comes at once, before any event.
            Check(m_out.m_frames.size() > first && m_out.m_frames[first].m_nClient == client);
            const kova::CByteArray answer = kova::FrameBody(m_out.m_frames[first].m_frame);
            const kova::CResponse response = kova::DecodeResponse(answer);
            Check(answer.GetAt(2) == kova::ClassResponse);
            Check(response.m_nRequestId == request->m_nRequestId);
            Check(response.m_nRequestType == request->m_nType);
            for (std::size_t i = first + 1; i < m_out.m_frames.size(); ++i) {
                Check(kova::FrameBody(m_out.m_frames[i].m_frame).GetAt(2) != kova::ClassResponse);
            }
        }
        m_out.m_frames.clear();
        m_out.m_notices.clear();
        m_out.m_warnings.clear();
    }

    void Pass(std::int64_t ms) {
        m_nNowMs += ms;
        m_core.RunDue(m_nNowMs, m_out);
        kova::fuzz::CheckOutbox(m_out, 0, m_clients);
        m_out.m_frames.clear();
    }

    void Reconnect(int client) {
        m_core.RemoveClient(client);
        m_core.AddClient(client);
    }

  private:
    kova::CServerCore m_core;
    std::set<int> m_clients;
    kova::COutbox m_out;
    std::int64_t m_nNowMs = 0;
};

// Enough steps for calls to be made, moved and ended; longer inputs only slow the run down.
constexpr int kMaxSteps = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Server server;
    std::array<kova::CFrameReader, 2> readers;
    for (int steps = 0; steps < kMaxSteps && input.remaining_bytes() > 0; ++steps) {
        const auto step = input.ConsumeIntegral<std::uint8_t>();
        const int client = 1 + (step & 1);
        kova::CFrameReader& reader = readers[step & 1];
        switch ((step >> 1) % 4) {
            case 0: {  // bytes as the socket hands them over
                const auto chunk = input.ConsumeBytes<std::uint8_t>(
                    input.ConsumeIntegralInRange<std::size_t>(0, 96));
                reader.Add(chunk.data(), chunk.size());
                break;
            }
            case 1: {  // a well-formed request
                const auto id = input.ConsumeIntegral<std::uint16_t>();
                const int type = input.ConsumeIntegralInRange<int>(0, 40);
                std::vector<std::string> params(input.ConsumeIntegralInRange<std::size_t>(0, 5));
                for (std::string& param : params) {
                    param = input.ConsumeRandomLengthString(24);
                }
                const kova::CByteArray frame = kova::EncodeRequestFrame(id, type, params);
                reader.Add(frame.Data(), frame.GetSize());
                break;
            }
            case 2:
                server.Pass(input.ConsumeIntegralInRange<std::int64_t>(0, 60000));
                break;
            default:
                server.Reconnect(client);
                break;
        }
        while (const auto frame = reader.PopFrame()) {
            server.Receive(client, *frame);
        }
    }
    return 0;
}
