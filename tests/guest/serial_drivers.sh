#!/usr/bin/env bash
# zelpull and zelpush on the kernel's own serial drivers, in a QEMU guest (TCG), against zelsim
# on the host: the guest's ttyS1 is the 8250 driver on QEMU's 16550, its ttyUSB0 the ftdi_sio
# driver on QEMU's FTDI adapter (xHCI). Through the QEMU monitor each zelsim's pseudo-terminal
# becomes the far end of a port: swapped under ttyS1, plugged in as a new adapter for ttyUSB0.
# Usage: serial_drivers.sh BIN_DIR CACHE_DIR (the kernel is kept in CACHE_DIR between runs).
# Exit 77 (skipped) when a tool or the kernel is missing; under CI that fails instead.
set -uo pipefail
bin="$(cd "$1" && pwd)" && mkdir -p "$2" && cache="$(cd "$2" && pwd)" && here="$(cd "$(dirname "$0")" && pwd)" || exit 1

missing() {
  echo "needs $1"
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
}
for tool in qemu-system-x86_64 busybox apt-get apt-cache dpkg-deb gzip; do
  command -v $tool > /dev/null || missing "$tool (scripts/install-deps)"
done
# The guest has no shared libraries of its own for busybox.
! ldd "$(command -v busybox)" > /dev/null 2>&1 || missing "a static busybox (busybox-static)"

# Debian's kernel, downloaded and unpacked, not installed: its image and the USB serial drivers.
modules="usb-common usbcore xhci-hcd xhci-pci usbserial ftdi_sio"
if [ ! -e "$cache/kernel/vmlinuz" ]; then
  package="$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-[0-9]/{print $2; exit}')"
  rm -rf "$cache/kernel" "$cache/unpack" && mkdir -p "$cache/unpack" && cd "$cache/unpack" &&
    apt-get download -qq "$package" && dpkg-deb -x linux-image-*.deb k || missing "the kernel package ${package:-linux-image-amd64}"
  mkdir -p "$cache/kernel" && cp k/boot/vmlinuz-* "$cache/kernel/vmlinuz.new"
  for m in $modules; do
    cp "$(find k/lib/modules -name "$m.ko")" "$cache/kernel/" || { echo "no $m.ko in $package"; exit 1; }
  done
  mv "$cache/kernel/vmlinuz.new" "$cache/kernel/vmlinuz" && cd / && rm -rf "$cache/unpack"
fi

w="$(mktemp -d)" && cd "$w" || exit 1
trap 'kill $(jobs -p) 2> /dev/null; wait 2> /dev/null; [ -n "${KEEP:-}" ] || rm -rf "$w"' EXIT
pass=0 fail=0 t0=$EPOCHREALTIME
check() {  # NAME CONDITION
  if eval "$2"; then pass=$((pass + 1)); echo "ok   $1"; else fail=$((fail + 1)); echo "FAIL $1"; fi
}
took() { echo "  $1: $(awk "BEGIN { printf \"%.1f\", $EPOCHREALTIME - $t0 }") s"; t0=$EPOCHREALTIME; }

# The files the device holds: a text, a longer text, and a complete backup (the directory
# part with two sections, then the three parts of the memory).
mkdir -p root/{bin,lib,d,r,u,proc,sys,dev,tmp,etc} dev
printf 'Dobrý den, ZELe!\nTento text prošel tam i zpět.\n' > root/d/dopis.txt
head -c 300000 /dev/urandom | base64 > root/d/dlouhy.txt
head -c 49152 /dev/zero > root/d/zaloha.ze0
printf '%-32s%39s\x00\x02\x00   \x00\x03\x00%-32s%39s\x00\x03\x00   \x80\x03\x00' POZNAMKY '' ADRESY '' |
  dd of=root/d/zaloha.ze0 conv=notrunc status=none
for part in 1:606208 2:131072 3:262144; do
  head -c "${part#*:}" /dev/urandom > "root/d/zaloha.ze${part%:*}"
done
backup="zaloha.ze0 zaloha.ze1 zaloha.ze2 zaloha.ze3"

# The initramfs: busybox, the drivers, the two programs and their shared libraries.
cp "$(command -v busybox)" "$bin/zelpull" "$bin/zelpush" "$bin/zel_line_counts_probe" root/bin/
cp "$here/init" root/init && cp "$cache"/kernel/*.ko root/lib/
for l in $(ldd "$bin/zelpull" "$bin/zelpush" "$bin/zel_line_counts_probe" | awk '/=>/ { print $3 } /^\t\// { print $1 }' | sort -u); do
  install -D "$l" "root$l"
done
(cd root && find . | busybox cpio -o -H newc 2> /dev/null | gzip -1) > initrd

# The guest: its console (ttyS0) and the monitor on FIFOs; ttyS1 starts on a null backend.
took "kernel, files, initramfs"
mkfifo con.in con.out mon.in mon.out && exec 3<> con.in 4<> mon.in
qemu-system-x86_64 -accel tcg -m 256 -nodefaults -display none -no-reboot \
  -kernel "$cache/kernel/vmlinuz" -initrd initrd -append "console=ttyS0 quiet loglevel=1 panic=-1" \
  -chardev pipe,id=con,path=con -serial chardev:con -chardev null,id=s1 -serial chardev:s1 \
  -device qemu-xhci,id=xhci -monitor pipe:mon > qemu.log 2>&1 &
qemu=$!
cat con.out > con.log &
cat mon.out > mon.log &
waitfor() {  # CONDITION: checked every 0.1 s for up to 3 minutes
  local n=0
  until eval "$1"; do
    sleep 0.1 && n=$((n + 1))
    if [ $n -gt 1800 ] || ! kill -0 $qemu 2> /dev/null; then
      echo "gave up waiting for: $1"; cat qemu.log; tail -n 20 con.log; exit 1
    fi
  done
}
guest() {  # COMMANDS: run in the guest; what they printed in $out
  local k from
  k=$(grep -c '^@@' con.log) from=$(wc -c < con.log)
  echo "${1//$'\n'/ }" >&3
  waitfor "[ \$(grep -c '^@@' con.log) -gt $k ]"
  out="$(tail -c +$((from + 1)) con.log | tr -d '\r')"
}
mon() {  # a monitor command, waited for
  local k
  k=$(grep -o '(qemu)' mon.log | wc -l)
  echo "$1" >&4
  waitfor "[ \$(grep -o '(qemu)' mon.log | wc -l) -gt $k ]"
}
sim() {  # zelsim ARGUMENTS, in the background; its line in $pty
  rm -f sim.out
  "$bin/zelsim" "$@" > sim.out 2> sim.err &
  sim=$!
  waitfor '[ -s sim.out ]'
  pty=$(head -n 1 sim.out)
}
simok() {  # NAME: zelsim ended and reports a whole session at 57600 baud
  wait $sim
  check "$1: zelsim done at 57600 baud" 'tail -n 1 sim.out | grep -q "\"end\":\"done\".*\"baud\":57600"'
}
adapters=0
attach() {  # PORT: zelsim's line becomes the far end of the port
  if [ "$1" = ttyS1 ]; then
    mon "chardev-change s1 serial,path=$pty"
  else
    adapters=$((adapters + 1))
    mon "chardev-add serial,id=u$adapters,path=$pty"
    mon "device_add usb-serial,id=usb$adapters,chardev=u$adapters,bus=xhci.0,always-plugged=on"
    guest 'until [ -e $L ]; do sleep 0.1; done'
  fi
}
detach() {  # PORT
  if [ "$1" = ttyS1 ]; then
    mon "chardev-change s1 null"
  else
    mon "device_del usb$adapters"
    mon "chardev-remove u$adapters"
    guest 'while [ -e /dev/ttyUSB0 ]; do sleep 0.1; done'
  fi
}
waitfor 'grep -q "^@@ready" con.log'
took "boot"

for port in ttyS1 ttyUSB0; do
  guest "export ZEL_COM1=/dev/$port; mkdir /r/$port; cd /r/$port; settings"

  # A text.
  sim --quiet --name dopis send root/d/dopis.txt && attach $port
  guest 'run zelpull; fin; same dopis.txt'
  took "$port text"
  check "$port: text received whole" '[[ $out == *rc=0* && $out != *differs* ]]'
  simok "$port text" && detach $port

  # A complete backup; while it runs, a second zelpull (as root) and another user try the
  # port, and the modem lines and the adapter's latency timer are read. QEMU's chip reports a timer of
  # 0, so it is set to the drivers' 16 first.
  sim --quiet send ${backup//zaloha/root/d/zaloha} && attach $port
  guest '[ ! -e $L ] || echo 16 > $L; run zelpull /b zaloha.ze0; sleep 1;
    echo during: latency_timer=$(cat $L 2> /dev/null) $(grep -o "^1:.*RTS|DTR" /proc/tty/driver/serial);
    ZEL_TRANSCRIPT=/tmp/second zelpull y.txt > /dev/null 2>&1; grep -o "Nelze otevřít sériový port COM1!" /tmp/second;
    chmod 666 $ZEL_COM1;
    su -s /bin/sh -c "exec 3<> $ZEL_COM1" nobody; fin; same '"$backup"'; echo counts: $(zel_line_counts_probe $ZEL_COM1)'
  took "$port backup"
  echo "$out" | grep -v '^{' | sed 's/^/    /'
  check "$port: backup received whole" '[[ $out == *rc=0* && $out != *differs* ]]'
  # The driver keeps error counts, and a clean line leaves them at zero: no block repeated.
  check "$port: the driver's error counts read, all zero" \
    'grep -q "^counts: frame=0 overrun=0 rxover=0 parity=0 break=0$" <<< "$out" && [[ $out != *"kvůli chybě linky"* ]]'
  simok "$port backup"
  # Root passes TIOCEXCL: only the lock keeps the second zelpull out.
  check "$port: a second zelpull is refused (the lock)" '[[ $out == *"Nelze otevřít sériový port COM1!"* ]]'
  check "$port: another user cannot open it (exclusive)" '[[ $out == *"Device or resource busy"* ]]'
  if [ $port = ttyS1 ]; then
    check "ttyS1: DTR and RTS raised while open" '[[ $out == *"RTS|DTR"* ]]'
  else
    check "ttyUSB0: latency timer 16 -> 1 ms while open" 'grep -q "^during: latency_timer=1$" <<< "$out"'
  fi
  detach $port

  # zelpush sends the backup. Opening the port empties the UART and resets the adapter's
  # chip, either of which drops what came before, so the device asks only once the program
  # has set the line. QEMU gives the pseudo-terminal the 16550's speed when it is attached,
  # so that port is attached once zelpush holds it; an adapter is there before it opens.
  if [ $port = ttyS1 ]; then
    guest 'cd /d; run zelpush /b zaloha.ze0; until grep -q "^1:.*RTS" /proc/tty/driver/serial; do sleep 0.1; done'
    sim --quiet --await-speed 57600 take ${backup//zaloha/dev/zaloha} && attach $port
  else
    sim --quiet --await-speed 57600 take ${backup//zaloha/dev/zaloha} && attach $port
    guest 'cd /d; run zelpush /b zaloha.ze0'
  fi
  guest 'fin; cd -'
  took "$port backup pushed"
  pushed() { for f in $backup; do cmp -s root/d/$f dev/$f || return 1; done; }
  check "$port: backup pushed whole" '[[ $out == *rc=0* ]] && pushed'
  detach $port && simok "$port push"

  # 76800 baud: the 8250's standard clock cannot make it and the line runs at 57600 (the
  # adapter's chip can); the person is told, and the run goes on.
  sim --quiet --name dopis send root/d/dopis.txt && attach $port
  guest 'rm dopis.txt; settings Bios=3; run zelpull; fin; same dopis.txt; settings'
  took "$port at 76800 baud"
  check "$port: text received at 76800 baud" '[[ $out == *rc=0* && $out != *differs* ]]'
  if [ $port = ttyS1 ]; then
    check "ttyS1: 76800 baud runs at 57600, and the person is told" '[[ $out == *"neumí rychlost 76800 Bd, linka běží na 57600 Bd"* ]]'
  else
    check "ttyUSB0: 76800 baud is made, nothing said" '[[ $out != *"neumí rychlost"* ]]'
  fi
  wait $sim
  detach $port
done

# The adapter is pulled out while zelpull waits for a frame of a text that the device holds
# back (the 21st; the first 20 take a small part of the 3 s allowed for them); a file of that
# name is already there. The program ends at once, with the question for a text that came in
# part ("no"), every staging file gone and the old file unchanged.
sim --quiet --name dlouhy --fault late:20=30000 send root/d/dlouhy.txt && attach ttyUSB0
guest 'export ZEL_COM1=/dev/ttyUSB0; cd /u; echo stary > dlouhy.txt; echo NO > /etc/answers;
  settings ReadTotalTimeoutConstant_In=60000; run zelpull dlouhy.txt;
  until ls /u/.[!.]* > /dev/null 2>&1; do sleep 0.1; done; sleep 3;
  (while [ -e /dev/ttyUSB0 ]; do sleep 0.02; done; up > /tmp/gone) &'
mon "device_del usb$adapters"
guest 'fin; echo "gone=$(cat /tmp/gone) left=[$(find /u /tmp/zel-0 -type f 2> /dev/null | tr "\n" " ")] old=$(cat /u/dlouhy.txt)"'
mon "chardev-remove u$adapters"
kill $sim 2> /dev/null
took "unplugged"
echo "$out" | sed 's/^/    /'
check "unplug: zelpull ends with exit code 0" '[[ $out == *"rc=0 "* ]]'
check "unplug: the question for the 2560 bytes of a text that came in part" \
  '[[ $out == *"bylo přijato pouze 2560 bajtů"* ]]'
check "unplug: no staging file left, the old file unchanged" '[[ $out == *"left=[/u/dlouhy.txt ] old=stary"* ]]'
check "unplug: zelpull ends within a second" \
  '[[ $out =~ end=([0-9.]+).*gone=([0-9.]+) ]] && awk "BEGIN { exit !(${BASH_REMATCH[1]} - ${BASH_REMATCH[2]} < 1) }"'

echo 'poweroff -f' >&3
wait $qemu
echo "$pass passed, $fail failed"
[ $fail -eq 0 ]
