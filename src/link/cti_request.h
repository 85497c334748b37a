// CRequest: one request the client sends, as a value, with the builders that apply each
// request's parameter rules. Encoding it into a frame is the wire codec's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/cti_message.h"

namespace kova {

// A request whose parameters passed their rules, ready to be given an id and encoded.
struct CRequest {
    int m_nType = 0;
    std::vector<std::string> m_params;

    friend bool operator==(const CRequest&, const CRequest&) = default;
};

// One builder per request the client sends, parameters in the table's order; numbers are
// written as signed decimal text. A text ends at its first NUL. nullopt when a required text
// is empty, or when a text is longer than 255 bytes (one log line): nothing may be sent then
// and no id is taken.
std::optional<CRequest> RegisterRequest(const std::string& device);
std::optional<CRequest> UnregisterRequest(const std::string& device);
std::optional<CRequest> MakeCallRequest(const std::string& device, const std::string& destination,
                                        const std::string& userData);
std::optional<CRequest> ClearCallRequest(const std::string& device, std::int32_t connId);
std::optional<CRequest> AnswerCallRequest(const std::string& device, std::int32_t connId);
std::optional<CRequest> ListDevicesRequest();
std::optional<CRequest> HoldCallRequest(const std::string& device, std::int32_t connId);
std::optional<CRequest> RetrieveCallRequest(const std::string& device, std::int32_t connId);
std::optional<CRequest> InitiateTransferRequest(const std::string& device,
                                                const std::string& destination, std::int32_t connId,
                                                const std::string& userData);
std::optional<CRequest> CompleteTransferRequest(const std::string& device, std::int32_t heldConnId,
                                                std::int32_t consultConnId);
std::optional<CRequest> InitiateConferenceRequest(const std::string& device,
                                                  const std::string& destination,
                                                  std::int32_t connId, const std::string& userData);
std::optional<CRequest> CompleteConferenceRequest(const std::string& device,
                                                  std::int32_t heldConnId,
                                                  std::int32_t consultConnId);
std::optional<CRequest> SingleStepTransferRequest(const std::string& device,
                                                  const std::string& destination,
                                                  std::int32_t connId, const std::string& userData);
std::optional<CRequest> RedirectCallRequest(const std::string& device,
                                            const std::string& destination, std::int32_t connId);
std::optional<CRequest> SetForwardRequest(const std::string& device, const std::string& destination,
                                          std::int32_t forwardType);
std::optional<CRequest> CancelForwardRequest(const std::string& device, std::int32_t forwardType);
std::optional<CRequest> GetPrivateDataRequest(const std::string& section, const std::string& key);
std::optional<CRequest> AttachUserDataRequest(const std::string& device, std::int32_t connId,
                                              const std::string& userData);
std::optional<CRequest> ReconnectCallRequest(const std::string& device, std::int32_t connId,
                                             std::int32_t secondConnId);

}  // namespace kova
