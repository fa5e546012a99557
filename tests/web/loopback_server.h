// A loopback server of servers.py (http, ftp or proxy on 127.0.0.1) for the
// tests: started with an argument list, stopped when the object goes.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef KSV_WEB_TEST_DIR
#error "KSV_WEB_TEST_DIR must name the folder of servers.py"
#endif

// The interpreter that has the FTP server library (the system one).
inline std::string Python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

// One loopback server of servers.py, started with an argument list and
// stopped when the object goes.
class LoopbackServer {
 public:
  LoopbackServer(const std::string& mode, const std::string& root) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> args = {Python(), std::string(KSV_WEB_TEST_DIR) + "/servers.py", mode};
    if (!root.empty()) args.push_back(root);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    if (line.rfind("PORT ", 0) == 0) port_ = std::atoi(line.c_str() + 5);
  }
  ~LoopbackServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

