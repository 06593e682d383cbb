// A request the studio refuses: the page shows what() to the user as it is, and the server
// goes on serving.
#pragma once

#include <stdexcept>

namespace standin {

class RequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace standin
