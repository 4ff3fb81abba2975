#include "sandbox.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/unique_fd.h"

namespace tavrel::runner {
namespace {

// Landlock's numbers, spelled out: the system's headers may predate the kernel's newer
// rights, which the kernel's answer to "which version" tells whether to use.
namespace landlock {
constexpr std::uint64_t kWriteFile = 1u << 1;
constexpr std::uint64_t kRemoveDir = 1u << 4;
constexpr std::uint64_t kRemoveFile = 1u << 5;
constexpr std::uint64_t kMakeChar = 1u << 6;
constexpr std::uint64_t kMakeDir = 1u << 7;
constexpr std::uint64_t kMakeReg = 1u << 8;
constexpr std::uint64_t kMakeSock = 1u << 9;
constexpr std::uint64_t kMakeFifo = 1u << 10;
constexpr std::uint64_t kMakeBlock = 1u << 11;
constexpr std::uint64_t kMakeSym = 1u << 12;
constexpr std::uint64_t kRefer = 1u << 13;     // version 2
constexpr std::uint64_t kTruncate = 1u << 14;  // version 3
constexpr std::uint64_t kBindTcp = 1u << 0;    // version 4, network
constexpr std::uint64_t kConnectTcp = 1u << 1;
constexpr std::uint64_t kScopeSignal = 1u << 1;  // version 6, scopes

// The rule set as version 6 knows it; older kernels are given its first part only.
struct RulesetAttributes {
    std::uint64_t handledFileAccess = 0;
    std::uint64_t handledNetworkAccess = 0;
    std::uint64_t scoped = 0;
};
}  // namespace landlock

int landlockVersion() {
    const long version =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return version < 0 ? 0 : static_cast<int>(version);
}

// Lets `access` (of what the rule set handles) beneath `path`; a path that does not open is
// left out, as it holds nothing to write then.
void allowBeneath(int ruleset, const std::filesystem::path& path, std::uint64_t access) {
    const UniqueFd opened(open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!opened) return;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = access;
    rule.parent_fd = opened.get();
    (void)syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
}

// The file system read-only but for `scratch` and /dev/null; TCP refused; signals only
// within the runner's own processes.
void restrictWithLandlock(const std::filesystem::path& scratch) {
    const int version = landlockVersion();
    if (version < 1) return;
    using namespace landlock;
    std::uint64_t writes = kWriteFile | kRemoveDir | kRemoveFile | kMakeChar | kMakeDir | kMakeReg |
                           kMakeSock | kMakeFifo | kMakeBlock | kMakeSym;
    if (version >= 2) writes |= kRefer;
    if (version >= 3) writes |= kTruncate;
    RulesetAttributes attributes{.handledFileAccess = writes};
    std::size_t size = sizeof attributes.handledFileAccess;
    if (version >= 4) {
        attributes.handledNetworkAccess = kBindTcp | kConnectTcp;
        size += sizeof attributes.handledNetworkAccess;
    }
    if (version >= 6) {
        attributes.scoped = kScopeSignal;
        size += sizeof attributes.scoped;
    }
    const UniqueFd ruleset(
        static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, size, 0)));
    if (!ruleset) return;
    if (!scratch.empty()) allowBeneath(ruleset.get(), scratch, writes);
    allowBeneath(ruleset.get(), "/dev/null", kWriteFile | (version >= 3 ? kTruncate : 0));
    (void)syscall(SYS_landlock_restrict_self, ruleset.get(), 0);
}

// A classic BPF program for seccomp, built up one instruction at a time.
class FilterProgram {
public:
    void load(std::uint32_t offset) { add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); }
    void returns(std::uint32_t action) { add(BPF_STMT(BPF_RET | BPF_K, action)); }
    // Skips `skip` instructions when the value loaded equals `value`, none otherwise.
    void ifEqualSkip(std::uint32_t value, std::uint8_t skip) {
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, skip, 0));
    }
    void ifBelowSkip(std::uint32_t value, std::uint8_t skip) {
        add(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, value, 0, skip));
    }
    // For `call`, refused unless its first argument is `allowed`; any other call goes on
    // to the next rule.
    void onlyWithFirstArgument(long call, std::uint32_t allowed) {
        ifNotEqualSkip(static_cast<std::uint32_t>(call), 4);
        load(offsetof(seccomp_data, args[0]));  // the low half: every such argument is an int
        ifEqualSkip(allowed, 1);
        returns(kRefused);
        returns(SECCOMP_RET_ALLOW);
    }
    void refuse(long call) {
        ifNotEqualSkip(static_cast<std::uint32_t>(call), 1);
        returns(kRefused);
    }
    bool install() {
        sock_fprog program{static_cast<unsigned short>(instructions_.size()), instructions_.data()};
        return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) ==
               0;
    }

    static constexpr std::uint32_t kRefused = SECCOMP_RET_ERRNO | EPERM;

private:
    void ifNotEqualSkip(std::uint32_t value, std::uint8_t skip) {
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, skip));
    }
    void add(sock_filter instruction) { instructions_.push_back(instruction); }
    std::vector<sock_filter> instructions_;
};

#if defined(__x86_64__)
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#endif

// What no seccomp-less kernel part covers as plainly: signals only to the runner itself,
// no reaching into other processes, no leaving the process group, no socket but a local one.
void filterSystemCalls() {
#if defined(__x86_64__) || defined(__aarch64__)
    const auto self = static_cast<std::uint32_t>(getpid());
    FilterProgram filter;
    filter.load(offsetof(seccomp_data, arch));
    filter.ifEqualSkip(kArchitecture, 1);
    filter.returns(SECCOMP_RET_KILL_PROCESS);
    filter.load(offsetof(seccomp_data, nr));
#if defined(__x86_64__)
    // The x32 numbering would get round every rule below.
    filter.ifBelowSkip(0x40000000, 1);
    filter.returns(FilterProgram::kRefused);
#endif
    for (const long call : {SYS_kill, SYS_tgkill, SYS_rt_sigqueueinfo, SYS_rt_tgsigqueueinfo}) {
        filter.onlyWithFirstArgument(call, self);
    }
    filter.onlyWithFirstArgument(SYS_socket, AF_UNIX);
    filter.onlyWithFirstArgument(SYS_socketpair, AF_UNIX);
    // tkill and pidfd_send_signal name their target in a way the filter cannot check;
    // io_uring would make its calls where no filter sees them.
    for (const long call :
         {SYS_tkill, SYS_pidfd_send_signal, SYS_pidfd_getfd, SYS_process_vm_readv,
          SYS_process_vm_writev, SYS_kcmp, SYS_setsid, SYS_setpgid, SYS_io_uring_setup}) {
        filter.refuse(call);
    }
#if !defined(__SANITIZE_ADDRESS__)
    // The leak checker of a checked build stops the runner's own threads with ptrace at
    // exit; there Landlock alone keeps ptrace within the runner's processes.
    filter.refuse(SYS_ptrace);
#endif
    filter.returns(SECCOMP_RET_ALLOW);
    (void)filter.install();
#endif
}

// A runner started by root keeps no capability: root's files stay root's, and no more.
void dropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    (void)syscall(SYS_capset, &header, none);
}

}  // namespace

void EnterSandbox(const std::filesystem::path& scratch) {
    // Each part below also needs this one, or the capability to do without it.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return;
    restrictWithLandlock(scratch);
    filterSystemCalls();
    dropCapabilities();
}

}  // namespace tavrel::runner
