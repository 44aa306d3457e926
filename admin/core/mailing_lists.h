// The link between the AutoCC page and the auto responder page: the responder page
// takes its mailing-list choices from the AutoCC page when it is set up, and the AutoCC
// page's Set keeps them in step.
#pragma once

#include <string>
#include <vector>

namespace tovik {

// Implemented by the AutoCC page.
class MailingListSource {
 public:
  virtual ~MailingListSource() = default;
  // The texts of every row of its address list (the responder file's reader keeps a
  // Subscribe or UnSubscribe value only when one of them equals it, ignoring case).
  virtual std::vector<std::string> AddressListTexts() const = 0;
  // The addresses of the rows whose entry is marked as a mailing list, in list order.
  virtual std::vector<std::string> MailingListAddresses() const = 0;
};

// Implemented by the auto responder page; does nothing while that page is not set up.
class MailingListChoices {
 public:
  virtual ~MailingListChoices() = default;
  // Adds the address to both choice lists unless the first already offers it.
  virtual void MailingListMarked(const std::string& address) = 0;
  // Removes the address from both lists when the first offers it.
  virtual void MailingListUnmarked(const std::string& address) = 0;
};

}  // namespace tovik
