#!/usr/bin/python3
"""A private system bus for the clock tests, with a stand-in for the time
service (python3-dbusmock's timedated template) on it. Nothing here reaches
the machine's own system bus.

  timedated_bus.py start DIR [--no-service] [--ntp on|off] [--set-time HOW]
                           [--set-ntp HOW]
      starts the bus (its socket in DIR, which every user may enter) and the
      service, then prints the bus address. HOW is what SetTime or SetNTP
      does:
        ok                   answers at once (the default)
        raise:NAME:MESSAGE   fails with that D-Bus error
        password             wants interactive authorization until asked
                             with interactive true
        sleep:SECONDS        answers after that long
        crash                ends without answering, as a service that
                             crashes does
      As timedated does, SetTime refuses while NTP is true, and once more
      right after a SetNTP, as while the NTP unit is still being stopped;
      a SetNTP that goes through sets NTP.
  timedated_bus.py configure DIR --set-time HOW
      changes what SetTime does from now on
  timedated_bus.py calls DIR
      prints a line "USEC RELATIVE INTERACTIVE" for each SetTime call
  timedated_bus.py ntp-calls DIR
      prints a line "USE_NTP INTERACTIVE" for each SetNTP call, then one
      with the NTP property as it stands
  timedated_bus.py flags DIR [--member NAME]
      prints the header flags of each SetTime call (or NAME's), as a
      monitor of the bus saw them (4 allows interactive authorization)
  timedated_bus.py stop DIR
      ends the service and the bus
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time

import dbus

BUS_NAME = 'org.freedesktop.timedate1'
OBJECT = '/org/freedesktop/timedate1'
MOCK = 'org.freedesktop.DBus.Mock'

CONFIG = '''<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
'''


def address_of(directory):
    return 'unix:path=' + os.path.join(directory, 'system_bus_socket')


def connect(directory):
    return dbus.bus.BusConnection(address_of(directory))


def wait_until(condition, what, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            if condition():
                return
        except dbus.exceptions.DBusException:
            pass
        time.sleep(0.02)
    sys.exit('timed out waiting for ' + what)


# timedated's own refusals of SetTime while network time steers the clock,
# or while a SetNTP's stop of the unit is still running.
SYNC_REFUSALS = '''
if self.Get("org.freedesktop.timedate1", "NTP"):
    raise dbus.exceptions.DBusException("Automatic time synchronization is enabled",
        name="org.freedesktop.timedate1.AutomaticTimeSyncEnabled")
if getattr(self, "ntp_settling", False):
    self.ntp_settling = False
    raise dbus.exceptions.DBusException("Previous request is not finished, refusing.",
        name="org.freedesktop.timedate1.AutomaticTimeSyncEnabled")
'''

NTP_SET = '''
self.Set("org.freedesktop.timedate1", "NTP", args[0])
self.Set("org.freedesktop.timedate1", "NTPSynchronized", args[0])
self.ntp_settling = True
'''


def behaviour_code(how, interactive_arg):
    if how == 'ok':
        return 'pass'
    if how == 'password':
        return ('if not args[%d]: raise dbus.exceptions.DBusException('
                '"Interactive authentication required.", '
                'name="org.freedesktop.DBus.Error.InteractiveAuthorizationRequired")'
                % interactive_arg)
    if how == 'crash':
        return '__import__("os")._exit(1)'
    if how.startswith('sleep:'):
        return '__import__("time").sleep(%f)' % float(how.split(':', 1)[1])
    if how.startswith('raise:'):
        _, name, message = how.split(':', 2)
        return 'raise dbus.exceptions.DBusException(%r, name=%r)' % (message, name)
    sys.exit('unknown behaviour: ' + how)


def set_time_code(how):
    return SYNC_REFUSALS + behaviour_code(how, 2)


def set_ntp_code(how):
    return behaviour_code(how, 1) + '\n' + NTP_SET


def spawn(directory, name, argv, env=None):
    log = open(os.path.join(directory, name + '.log'), 'wb')
    process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                               env=env, start_new_session=True)
    with open(os.path.join(directory, name + '.pid'), 'w') as pid_file:
        pid_file.write(str(process.pid))


def start(arguments):
    directory = arguments.dir
    os.chmod(directory, 0o755)
    config = os.path.join(directory, 'system.conf')
    with open(config, 'w') as config_file:
        config_file.write(CONFIG.format(socket=os.path.join(directory, 'system_bus_socket')))
    spawn(directory, 'daemon', ['dbus-daemon', '--nofork', '--nosyslog', '--config-file=' + config])
    wait_until(lambda: connect(directory) is not None, 'the private bus')
    spawn(directory, 'monitor', ['busctl', '--address=' + address_of(directory), 'monitor',
                                 '--json=short'])
    monitor_log = os.path.join(directory, 'monitor.log')
    wait_until(lambda: 'Monitoring' in open(monitor_log).read(), 'the bus monitor')
    if arguments.service:
        env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=address_of(directory))
        parameters = '{"NTP": %s}' % ('true' if arguments.ntp == 'on' else 'false')
        spawn(directory, 'mock', ['/usr/bin/python3', '-m', 'dbusmock', '--system', '--template',
                                  'timedated', '--parameters', parameters], env)
        bus = connect(directory)
        wait_until(lambda: bus.name_has_owner(BUS_NAME), 'the time service')
        configure(arguments)
        mock_of(directory).AddMethod('org.freedesktop.timedate1', 'SetNTP', 'bb', '',
                                     set_ntp_code(arguments.set_ntp))
    print(address_of(directory))


def mock_of(directory):
    bus = connect(directory)
    return dbus.Interface(bus.get_object(BUS_NAME, OBJECT), MOCK)


def configure(arguments):
    mock_of(arguments.dir).AddMethod('org.freedesktop.timedate1', 'SetTime', 'xbb', '',
                                     set_time_code(arguments.set_time))


def calls(arguments):
    for _, args in mock_of(arguments.dir).GetMethodCalls('SetTime'):
        print(int(args[0]), int(bool(args[1])), int(bool(args[2])))


def ntp_calls(arguments):
    for _, args in mock_of(arguments.dir).GetMethodCalls('SetNTP'):
        print(int(bool(args[0])), int(bool(args[1])))
    properties = dbus.Interface(connect(arguments.dir).get_object(BUS_NAME, OBJECT),
                                'org.freedesktop.DBus.Properties')
    print(int(bool(properties.Get(BUS_NAME, 'NTP'))))


def flags(arguments):
    with open(os.path.join(arguments.dir, 'monitor.log')) as log:
        for line in log:
            try:
                message = json.loads(line)
            except ValueError:
                continue
            if message.get('type') == 'method_call' and message.get('member') == arguments.member:
                print(message['flags'])


def group_alive(group):
    """Whether a process of the group still runs; one that has ended but
    not been reaped yet (its parent gone, as here) counts as gone."""
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % entry) as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == group and fields[0] != 'Z':
            return True
    return False


def stop(arguments):
    """Ends each process of the private bus and waits until it has gone,
    made to go if it does not within a few seconds."""
    groups = []
    for name in ('monitor', 'mock', 'daemon'):
        try:
            with open(os.path.join(arguments.dir, name + '.pid')) as pid_file:
                group = int(pid_file.read())
            os.killpg(group, signal.SIGTERM)
            groups.append(group)
        except (OSError, ValueError):
            pass
    deadline = time.monotonic() + 5
    for group in groups:
        while group_alive(group) and time.monotonic() < deadline:
            time.sleep(0.01)
        if group_alive(group):
            try:
                os.killpg(group, signal.SIGKILL)
            except OSError:
                pass
            killed_by = time.monotonic() + 2
            while group_alive(group) and time.monotonic() < killed_by:
                time.sleep(0.01)


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest='command', required=True)
    starting = commands.add_parser('start')
    starting.add_argument('dir')
    starting.add_argument('--no-service', dest='service', action='store_false')
    starting.add_argument('--ntp', choices=('on', 'off'), default='off')
    starting.add_argument('--set-time', default='ok')
    starting.add_argument('--set-ntp', default='ok')
    configuring = commands.add_parser('configure')
    configuring.add_argument('dir')
    configuring.add_argument('--set-time', default='ok')
    commands.add_parser('calls').add_argument('dir')
    commands.add_parser('ntp-calls').add_argument('dir')
    flagging = commands.add_parser('flags')
    flagging.add_argument('dir')
    flagging.add_argument('--member', default='SetTime')
    commands.add_parser('stop').add_argument('dir')
    arguments = parser.parse_args()
    {'start': start, 'configure': configure, 'calls': calls, 'ntp-calls': ntp_calls,
     'flags': flags, 'stop': stop}[arguments.command](arguments)


if __name__ == '__main__':
    main()
