#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarn::testing {

// A run of the built tarn executable with `arguments`, its standard error captured.
struct ExecutableRun {
  int status = -1;
  std::string standardError;
};

ExecutableRun runExecutable(const std::vector<std::string>& arguments);

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  std::string path(std::string_view name) const;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace tarn::testing
