#!/usr/bin/python3
"""The system's real time service and password check for the real-stack
tests: systemd-timedated, polkitd and a private system bus, in mount, PID,
network, IPC and UTS namespaces of their own (the bus is a unix socket on
the file system, which needs no network), with test users that exist only
there. Needs root.

Nothing here can move the machine's clock: everything in the namespaces
runs without CAP_SYS_TIME (dropped from the bounding and inheritable sets,
so not even a setuid program gets it back), and the time service runs with
a shim preloaded that logs each call that would set the clock and lets none
through. Nothing reaches the machine's system bus: /run is a tmpfs of the
namespace's own, with the private bus's directory (in DIR) on /run/dbus.
Nothing is written outside DIR. The namespaces last no longer than the
process that ran start (the test), however it ends: a test killed for its
time or by a crash never runs stop.

  real_time_stack.py start DIR SHIM
      sets the namespaces up and prints the process id (as seen from
      outside) of their first process, whose namespaces a program enters;
      exits 2 with the reason where the namespaces cannot be made
  real_time_stack.py check DIR          (inside the namespaces)
      checks that it runs in the namespaces, none of them the machine's,
      starts the time service if it is not running and checks that it runs
      without CAP_SYS_TIME and with clock_settime bound to the shim; prints
      the reason and exits 1 otherwise
  real_time_stack.py stop DIR
      ends everything in the namespaces
"""

import glob
import os
import select
import signal
import subprocess
import sys
import time

ADMIN = ('ostrav-admin', 61001, 'ostrav-admin-secret')
USER = ('ostrav-user', 61002, 'ostrav-user-secret')
CAP_SYS_TIME = 25
TIMEDATED = '/lib/systemd/systemd-timedated'
POLKITD = '/usr/lib/polkit-1/polkitd'
BUS_NAME = 'org.freedesktop.timedate1'
NAMESPACES = ('mnt', 'pid', 'net', 'ipc', 'uts')

CONFIG = '''<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow user="*"/>
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Introspectable"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Properties"/>
  </policy>
  <includedir>/usr/share/dbus-1/system.d</includedir>
</busconfig>
'''

SERVICE = '''[D-BUS Service]
Name=org.freedesktop.timedate1
Exec={wrapper}
'''

# The time service as the bus starts it: again without CAP_SYS_TIME, no NTP
# units to ask systemd about, the shim preloaded and every symbol bound at
# once, each binding logged (for check).
WRAPPER = '''#!/bin/sh
exec /usr/bin/setpriv --bounding-set=-sys_time --inh-caps=-sys_time -- /usr/bin/env \\
  SYSTEMD_TIMEDATED_NTP_SERVICES= LD_PRELOAD={shim} OSTRAV_CLOCK_CALL_LOG={log} \\
  LD_BIND_NOW=1 LD_DEBUG=bindings LD_DEBUG_OUTPUT={bindings} {timedated}
'''


def write(path, text, mode=0o644):
    with open(path, 'w') as f:
        f.write(text)
    os.chmod(path, mode)


def password_hash(password):
    return subprocess.run(['openssl', 'passwd', '-6', '-salt', 'ostravander', password],
                          check=True, capture_output=True, text=True).stdout.strip()


def user_files(directory):
    """Copies of the account files with the two test users added."""
    etc = os.path.join(directory, 'etc')
    os.makedirs(etc, exist_ok=True)
    files = {}
    for name in ('passwd', 'shadow', 'group', 'gshadow'):
        with open('/etc/' + name) as f:
            files[name] = f.read().splitlines()
    for login, uid, password in (ADMIN, USER):
        files['passwd'].append('%s:x:%d:%d::/nonexistent:/bin/sh' % (login, uid, uid))
        files['shadow'].append('%s:%s:19000:0:99999:7:::' % (login, password_hash(password)))
        files['group'].append('%s:x:%d:' % (login, uid))
        files['gshadow'].append('%s:!::' % login)
    for name in ('group', 'gshadow'):
        lines = files[name]
        for i, line in enumerate(lines):
            if line.startswith('sudo:'):
                lines[i] = line + (',' if not line.endswith(':') else '') + ADMIN[0]
                break
        else:
            lines.append('sudo:x:27:' + ADMIN[0] if name == 'group' else 'sudo:!::' + ADMIN[0])
    for name, lines in files.items():
        write(os.path.join(etc, name), '\n'.join(lines) + '\n',
              0o640 if name in ('shadow', 'gshadow') else 0o644)


def start(directory, shim):
    os.chmod(directory, 0o755)
    for sub in ('bus', 'services'):
        os.makedirs(os.path.join(directory, sub), exist_ok=True)
        os.chmod(os.path.join(directory, sub), 0o755)
    user_files(directory)
    wrapper = os.path.join(directory, 'timedated.sh')
    write(wrapper, WRAPPER.format(shim=shim, log=os.path.join(directory, 'clock_calls.log'),
                                  bindings=os.path.join(directory, 'bindings'),
                                  timedated=TIMEDATED), 0o755)
    write(os.path.join(directory, 'services', BUS_NAME + '.service'), SERVICE.format(wrapper=wrapper))
    write(os.path.join(directory, 'system.conf'),
          CONFIG.format(services=os.path.join(directory, 'services')))
    write(os.path.join(directory, 'host_namespaces'),
          ' '.join(str(namespace_of('self', name)) for name in NAMESPACES))
    log = open(os.path.join(directory, 'stack.log'), 'wb')
    # The first process inside watches the test through a pidfd, which sees
    # it from any namespace.
    test = os.pidfd_open(os.getppid())
    process = subprocess.Popen(
        ['unshare', '--mount', '--pid', '--net', '--ipc', '--uts', '--fork', '--mount-proc', '--',
         'setpriv', '--bounding-set=-sys_time', '--inh-caps=-sys_time', '--',
         sys.executable, os.path.abspath(__file__), 'inside', directory, str(test)],
        stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True,
        pass_fds=(test,))
    os.close(test)
    write(os.path.join(directory, 'unshare.pid'), str(process.pid))
    ready = os.path.join(directory, 'ready')
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not os.path.exists(ready):
        if process.poll() is not None:
            with open(os.path.join(directory, 'stack.log')) as f:
                reason = f.read().strip().splitlines()
            print('the namespaces could not be made: ' + (reason[-1] if reason else 'unshare failed'))
            sys.exit(2)
        time.sleep(0.01)
    if not os.path.exists(ready):
        sys.exit('the private stack did not come up')
    with open('/proc/%d/task/%d/children' % (process.pid, process.pid)) as f:
        print(f.read().split()[0])


def wait_for_name(name, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        done = subprocess.run(['busctl', '--system', 'status', name], capture_output=True)
        if done.returncode == 0:
            return
        time.sleep(0.01)
    sys.exit('no owner of ' + name)


def reap_ended_children():
    try:
        while os.waitpid(-1, os.WNOHANG)[0] > 0:
            pass
    except ChildProcessError:
        pass


def inside(directory, test):
    """The first process of the namespaces: sets them up, then reaps what
    ends in them until the test, whose pidfd is test, has gone. As this
    process ends, the kernel ends everything else in them."""
    def run(*argv):
        subprocess.run(argv, check=True)
    run('mount', '--make-rprivate', '/')
    run('mount', '-t', 'tmpfs', '-o', 'mode=755', 'tmpfs', '/run')
    os.makedirs('/run/dbus')
    run('mount', '--bind', os.path.join(directory, 'bus'), '/run/dbus')
    for name in ('passwd', 'shadow', 'group', 'gshadow'):
        run('mount', '--bind', os.path.join(directory, 'etc', name), '/etc/' + name)
    with open('/proc/self/status') as f:
        bounding = [l for l in f if l.startswith('CapBnd:')][0].split()[1]
    if int(bounding, 16) & (1 << CAP_SYS_TIME):
        sys.exit('CAP_SYS_TIME is still in the bounding set')
    os.environ['DBUS_SYSTEM_BUS_ADDRESS'] = 'unix:path=/run/dbus/system_bus_socket'
    log = open(os.path.join(directory, 'daemons.log'), 'wb')
    subprocess.Popen(['dbus-daemon', '--nofork', '--nosyslog',
                      '--config-file=' + os.path.join(directory, 'system.conf')],
                     stdout=log, stderr=log)
    deadline = time.monotonic() + 10
    while not os.path.exists('/run/dbus/system_bus_socket') and time.monotonic() < deadline:
        time.sleep(0.005)
    subprocess.Popen([POLKITD, '--no-debug'], stdout=log, stderr=log)
    wait_for_name('org.freedesktop.PolicyKit1')
    write(os.path.join(directory, 'ready'), '')
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while not select.select([test], [], [], 1)[0]:
        reap_ended_children()


def namespace_of(process, name):
    return os.stat('/proc/%s/ns/%s' % (process, name)).st_ino


def inside_the_namespaces(directory):
    """Why this process is not in the stack's namespaces, or nothing."""
    try:
        if not os.path.samestat(os.stat('/run/dbus'), os.stat(os.path.join(directory, 'bus'))):
            return '/run/dbus is not the private bus'
        with open(os.path.join(directory, 'host_namespaces')) as f:
            host = [int(number) for number in f.read().split()]
    except (OSError, ValueError) as error:
        return str(error)
    shared = [name for name, number in zip(NAMESPACES, host) if namespace_of('self', name) == number]
    return 'in the machine\'s own %s namespace' % ', '.join(shared) if shared else None


def check(directory):
    outside = inside_the_namespaces(directory)
    if outside:
        sys.exit('not inside the namespaces: ' + outside)
    os.environ['DBUS_SYSTEM_BUS_ADDRESS'] = 'unix:path=/run/dbus/system_bus_socket'
    subprocess.run(['busctl', '--system', 'get-property', BUS_NAME, '/org/freedesktop/timedate1',
                    BUS_NAME, 'NTP'], check=True, capture_output=True)
    pid = int(subprocess.run(['busctl', '--system', 'call', 'org.freedesktop.DBus',
                              '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                              'GetConnectionUnixProcessID', 's', BUS_NAME],
                             check=True, capture_output=True, text=True).stdout.split()[1])
    with open('/proc/%d/status' % pid) as f:
        status = dict(line.split(':', 1) for line in f if ':' in line)
    for field in ('CapEff', 'CapPrm', 'CapBnd', 'CapInh', 'CapAmb'):
        if int(status[field].strip(), 16) & (1 << CAP_SYS_TIME):
            sys.exit('the time service has CAP_SYS_TIME in ' + field)
    bound = False
    for path in glob.glob(os.path.join(directory, 'bindings.%d' % pid)):
        with open(path, errors='replace') as f:
            for line in f:
                if "`clock_settime'" in line:
                    if 'clock_call_shim' not in line.split(' to ')[-1]:
                        sys.exit('clock_settime is bound elsewhere: ' + line.strip())
                    bound = True
    if not bound:
        sys.exit('no binding of clock_settime to the shim was seen')
    print('protected %d' % pid)


def stop(directory):
    try:
        with open(os.path.join(directory, 'unshare.pid')) as f:
            os.killpg(int(f.read()), signal.SIGKILL)
    except (OSError, ValueError):
        pass


def main():
    command, directory = sys.argv[1], os.path.abspath(sys.argv[2])
    if command == 'start':
        start(directory, os.path.abspath(sys.argv[3]))
    elif command == 'inside':
        inside(directory, int(sys.argv[3]))
    elif command == 'check':
        check(directory)
    elif command == 'stop':
        stop(directory)
    else:
        sys.exit('unknown command ' + command)


if __name__ == '__main__':
    main()
