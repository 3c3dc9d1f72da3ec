#!/usr/bin/env python3
"""Rewrites a setup package the way a damaged or hand-made one would look,
keeping its layout consistent: the setup-data cabinet is unpacked with
cabextract and written again with skcab, and every [Files] size field matches
the payload cabinet that stands for its line.

  repack_package.py IN OUT SKCAB [OPTION]...
    --payload I CAB   payload cabinet of [Files] line I replaced by CAB
    --line I VALUE    [Files] line I's value replaced (its size kept)
    --set KEY=VALUE   a [Setup] key's value replaced (added when missing)
    --drop NAME       a setup-data file left out
    --bom NAME        a UTF-8 byte-order mark put in front of a setup-data file
                      (unless it has one)
    --data NAME FILE  a setup-data file replaced by FILE (added when missing)
"""
import os
import re
import subprocess
import sys
import tempfile


def main(argv):
    src, out, skcab = argv[1:4]
    opts = argv[4:]
    data = open(src, 'rb').read()
    if data[-13:-10] != b'ZYX':
        sys.exit('no trailer in ' + src)
    n = int(data[-10:])
    c = int(data[n:n + 10])
    setup = data[n + 10:n + 10 + c]
    pos = n + 10 + c

    with tempfile.TemporaryDirectory() as tmp:
        cab = os.path.join(tmp, 'data.cab')
        files = os.path.join(tmp, 'files')
        os.mkdir(files)
        open(cab, 'wb').write(setup)
        subprocess.run(['cabextract', '-q', '-d', files, cab], check=True)
        script_path = os.path.join(files, 'qssetup.ini')
        script = open(script_path, 'rb').read().decode('latin-1')
        eol = '\r\n' if '\r\n' in script else '\n'
        lines = script.split(eol)

        # The payload cabinets in line order, as the setup reads them.
        section, entries = '', {}
        for k, line in enumerate(lines):
            m = re.match(r'\s*\[(.*)\]\s*$', line)
            if m:
                section = m.group(1).strip().lower()
            elif section == 'files' and '=' in line:
                key = line.split('=', 1)[0].strip()
                if key.isdigit() and key not in entries:
                    entries[key] = k
        payloads = {}
        for key in sorted(entries, key=int):
            size = int(lines[entries[key]].split('=', 1)[1].split('?')[1])
            payloads[key] = data[pos:pos + size]
            pos += size

        drop, bom, put = set(), set(), {}
        i = 0
        while i < len(opts):
            o = opts[i]
            if o == '--payload':
                payloads[opts[i + 1]] = open(opts[i + 2], 'rb').read()
                i += 3
            elif o == '--line':
                k = entries[opts[i + 1]]
                lines[k] = opts[i + 1] + '=' + opts[i + 2]
                i += 3
            elif o == '--set':
                key, value = opts[i + 1].split('=', 1)
                at = [k for k, l in enumerate(lines) if l.lower().startswith(key.lower() + '=')]
                if at:
                    lines[at[0]] = key + '=' + value
                else:
                    at = [k for k, l in enumerate(lines) if l.strip().lower() == '[setup]']
                    lines.insert(at[0] + 1, key + '=' + value)
                i += 2
            elif o == '--drop':
                drop.add(opts[i + 1])
                i += 2
            elif o == '--bom':
                bom.add(opts[i + 1])
                i += 2
            elif o == '--data':
                put[opts[i + 1]] = opts[i + 2]
                i += 3
            else:
                sys.exit('unknown option ' + o)

        # Each size field follows its cabinet.
        for key, k in entries.items():
            value = lines[k].split('=', 1)[1]
            fields = value.split('?')
            if len(fields) > 1 and fields[1].strip().isdigit():
                fields[1] = str(len(payloads[key]))
                lines[k] = key + '=' + '?'.join(fields)
        open(script_path, 'wb').write(eol.join(lines).encode('latin-1'))
        for name, path in put.items():
            open(os.path.join(files, name), 'wb').write(open(path, 'rb').read())

        args = []
        for name in sorted(os.listdir(files)):
            if name in drop:
                continue
            path = os.path.join(files, name)
            if name in bom:
                text = open(path, 'rb').read()
                marked = os.path.join(tmp, 'bom-' + name)
                open(marked, 'wb').write(text if text.startswith(b'\xef\xbb\xbf') else b'\xef\xbb\xbf' + text)
                path = marked
            args.append(name + '=' + path)
        newcab = os.path.join(tmp, 'new.cab')
        subprocess.run([skcab, newcab] + args, check=True)
        setup = open(newcab, 'rb').read()

    body = b''.join(payloads[k] for k in sorted(payloads, key=int))
    with open(out, 'wb') as f:
        f.write(data[:n] + b'%010d' % len(setup) + setup + body + b'ZYX%010d' % n)


if __name__ == '__main__':
    main(sys.argv)
