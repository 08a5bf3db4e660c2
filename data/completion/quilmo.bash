# bash completion for quilmo and quilmo-convert: their options, the values
# of --encoding and --to, and file names.
_quilmo()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
    --encoding | --to)
        COMPREPLY=($(compgen -W 'utf-8 cp1250' -- "$cur"))
        return
        ;;
    --ini | -o | --output)
        _filedir
        return
        ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        local options
        case $1 in
        *quilmo-convert) options='--encoding= --to= --ini= --output= --in-place --report --check --help --version -o -i -h' ;;
        *) options='--user-settings --help --version -h' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
} &&
    complete -F _quilmo quilmo quilmo-convert
