/*
 * Carries the details of one advert impression from the code that receives it to the code that
 * reports it. It has no setters, and the string getters return references into the object, so copy
 * a string that must outlive it.
 */
#pragma once
#include <string>
#include <utility>

// One paid advert impression, as reported to analytics and attribution.
class RevalueInfor {
public:
    // The first four arguments are all strings, so the compiler will not notice if two are
    // swapped.
    RevalueInfor(std::string sdk, std::string network, std::string id, std::string placement, double revenue,
                 std::string currency)
        : sdk_(std::move(sdk)),
          network_(std::move(network)),
          id_(std::move(id)),
          placement_(std::move(placement)),
          revenue_(revenue),
          currency_(std::move(currency)) {}
    const std::string& SDK() const { return sdk_; }
    const std::string& Network() const { return network_; }
    const std::string& ID() const { return id_; }                // the ad unit
    const std::string& Placement() const { return placement_; }  // the format or placement
    // Stored as given, with no conversion; read it together with Currency().
    double Revenue() const { return revenue_; }
    const std::string& Currency() const { return currency_; }

private:
    std::string sdk_;
    std::string network_;
    std::string id_;
    std::string placement_;
    double revenue_;
    std::string currency_;
};
